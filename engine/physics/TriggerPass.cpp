// The step's search for touching trigger pairs. Bullet's broadphase keeps the pairs whose boxes
// overlap; only those that can raise trigger messages go through the narrow phase, and a pair
// whose two sides kept their pose and shape since its last test keeps that test's answer, so a
// world at rest costs a walk over its pairs and no shape tests.
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include "engine/physics/WorldRecords.h"

namespace engine {

namespace {

// The narrow-phase algorithm of one pair with the answer it gave last and when.
class RememberingAlgorithm final : public btCollisionAlgorithm {
public:
    RememberingAlgorithm(btDispatcher& dispatcher, btCollisionAlgorithm* inner) : mDispatcher(dispatcher), mInner(inner) {}
    ~RememberingAlgorithm() override {
        mInner->~btCollisionAlgorithm();
        mDispatcher.freeCollisionAlgorithm(mInner);
    }
    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* out) override {
        mInner->processCollision(a, b, info, out);
    }
    btScalar calculateTimeOfImpact(btCollisionObject* a, btCollisionObject* b, const btDispatcherInfo& info,
                                   btManifoldResult* out) override {
        return mInner->calculateTimeOfImpact(a, b, info, out);
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override { mInner->getAllContactManifolds(manifolds); }

    uint64_t testedAt = 0;  // the world's stamp at the last test; 0 = never
    bool touching = false;

private:
    btDispatcher& mDispatcher;
    btCollisionAlgorithm* mInner;
};

RememberingAlgorithm* AlgorithmOf(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                  const btCollisionObjectWrapper& w0, const btCollisionObjectWrapper& w1) {
    // Every algorithm of this world's pairs is made here, so the cast holds.
    if (pair.m_algorithm) return static_cast<RememberingAlgorithm*>(pair.m_algorithm);
    btCollisionAlgorithm* inner = dispatcher.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    if (!inner) return nullptr;
    // Freed like any pair algorithm when the pair ends or a side changes shape.
    void* memory = dispatcher.allocateCollisionAlgorithm(sizeof(RememberingAlgorithm));
    auto* algorithm = new (memory) RememberingAlgorithm(dispatcher, inner);
    pair.m_algorithm = algorithm;
    return algorithm;
}

// Manifolds also keep points just short of touching; only real overlap counts.
bool Touching(btCollisionAlgorithm& algorithm) {
    btManifoldArray manifolds;
    algorithm.getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i)
        for (int k = 0; k < manifolds[i]->getNumContacts(); ++k)
            if (manifolds[i]->getContactPoint(k).getDistance() <= 0) return true;
    return false;
}

void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    ColliderProxy* p0 = ProxyOf(o0);
    ColliderProxy* p1 = ProxyOf(o1);
    if (!p0 || !p1 || !Qualifies(*p0, *p1)) return;
    PhysicsWorld::Impl& world = *static_cast<ContactDispatcher&>(dispatcher).world;
    btCollisionObjectWrapper w0(nullptr, o0->getCollisionShape(), o0, o0->getWorldTransform(), -1, -1);
    btCollisionObjectWrapper w1(nullptr, o1->getCollisionShape(), o1, o1->getWorldTransform(), -1, -1);
    RememberingAlgorithm* algorithm = AlgorithmOf(pair, dispatcher, w0, w1);
    if (!algorithm) return;
    if (algorithm->testedAt == 0 || algorithm->testedAt < std::max(p0->changedAt, p1->changedAt)) {
        btManifoldResult result(&w0, &w1);
        algorithm->processCollision(&w0, &w1, info, &result);
        algorithm->touching = Touching(*algorithm);
        algorithm->testedAt = world.stamp;
        ++world.counters.narrowPhases;
    }
    if (algorithm->touching) world.touching.emplace_back(p0->collider, p1->collider);
}

}  // namespace

void InstallTriggerPass(PhysicsWorld::Impl& world) { world.dispatcher.setNearCallback(&NearCallback); }

void PhysicsWorld::Impl::FindTouchingPairs() {
    touching.clear();
    broadphase.calculateOverlappingPairs(&dispatcher);
    dispatcher.dispatchAllCollisionPairs(broadphase.getOverlappingPairCache(), world.getDispatchInfo(), &dispatcher);
}

}  // namespace engine
