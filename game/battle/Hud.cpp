/*
 * Builds a life bar as a child object with its own eight-vertex mesh and redraws it by moving the
 * four vertices on the split line. The constructor sets colours and triangles once; UpdateHud
 * afterwards rewrites positions only. Once Clear has dropped the references, the other methods no
 * longer touch the object.
 */
#include "game/battle/Hud.h"

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"

namespace zorby {

namespace {

const engine::Color kLost(0.5f, 0.5f, 0.5f, 1.0f);
const engine::Color kEnemyLeft(1.0f, 0.0f, 0.0f, 1.0f);
const engine::Color kOwnLeft(0.0f, 1.0f, 0.0f, 1.0f);

// The bars' unlit vertex-colour material. Without the content file every bar still draws with
// a plain one of the same shader; that is said once, not for every damaged unit.
std::shared_ptr<engine::Material> BarMaterial() {
    auto& resources = engine::Resources::System();
    if (resources.Resolve(Hud::kMaterialPath, {".json"}))
        if (auto m = engine::Resources::Load<engine::Material>(Hud::kMaterialPath)) return m;
    // Static, so the error is logged once for the whole program, while each bar that falls back
    // still gets a material of its own.
    static bool reported = false;
    if (!reported) {
        engine::Log::Error("Hud: no material {}; the HP bars use a plain vertex-colour one", Hud::kMaterialPath);
        reported = true;
    }
    return std::make_shared<engine::Material>(engine::Shader::kVertexColor);
}

}  // namespace

Hud::Hud(float percent, engine::Transform* parent, float offsetHeight, bool isEnemy)
    : mPercent(percent), mIsEnemy(isEnemy) {
    engine::GameObject* go = engine::GameObject::Create(mGoName);
    go->transform()->SetParent(parent, false);
    go->transform()->set_localPosition(engine::Vector3(0.0f, offsetHeight, 0.0f));
    hud = go;
    filter = go->AddComponent<engine::MeshFilter>();
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    renderer->set_material(BarMaterial());
    renderer->shadowCastingMode = engine::ShadowCastingMode::Off;
    renderer->receiveShadows = false;
    renderer->lightProbes = false;
    renderer->reflectionProbes = false;

    // Each quad is laid out top left, top right, bottom left, bottom right. The empty entries lie
    // on the split line and are filled by UpdateHud.
    vertices = {engine::Vector3(-x, y, z), engine::Vector3(), engine::Vector3(-x, -y, z), engine::Vector3(),
                engine::Vector3(),         engine::Vector3(x, y, z), engine::Vector3(), engine::Vector3(x, -y, z)};
    const engine::Color left = isEnemy ? kEnemyLeft : kOwnLeft;
    // The quads share no vertices, though they meet at the split line; shared ones would blend
    // grey into the colour instead of giving a hard edge.
    colors = {kLost, kLost, kLost, kLost, left, left, left, left};
    for (int q = 0; q < 2; ++q) {
        const int b = q * 4;
        // The quads become 0,3,1, 0,2,3 and 4,7,5, 4,6,7. Both triangles of a quad wind the same
        // way, which has to stay so for them to face the same side.
        const int tri[6] = {b, b + 3, b + 1, b, b + 2, b + 3};
        for (int i = 0; i < 6; ++i) triangles[q * 6 + i] = tri[i];
    }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->set_vertices({vertices.begin(), vertices.end()});
    mesh->set_colors({colors.begin(), colors.end()});
    mesh->set_triangles({triangles.begin(), triangles.end()});
    filter->set_mesh(mesh);
    // Has to follow set_mesh, because UpdateHud reaches the mesh through the filter.
    UpdateHud(percent);
}

Hud::~Hud() = default;

engine::Transform* Hud::transform() const { return hud ? hud->transform() : nullptr; }

void Hud::ShowHp() {
    if (hud && !hud->activeSelf()) hud->SetActive(true);
}

void Hud::HideHp() {
    if (hud && hud->activeSelf()) hud->SetActive(false);
}

void Hud::UpdateHud(float v) {
    // Grey runs from the left edge to s, the colour from s to the right edge.
    const float s = engine::Mathf::Lerp(-x, x, 1.0f - v);
    for (int i : {1, 3, 4, 6}) vertices[i].x = s;
    vertices[1].y = vertices[4].y = y;
    vertices[3].y = vertices[6].y = -y;
    for (auto& p : vertices) p.z = z;
    if (!filter) return;
    if (auto mesh = filter->mesh()) mesh->set_vertices({vertices.begin(), vertices.end()});
}

void Hud::FlipHpBar() {
    // The turn is added to the current rotation, so a second call turns the bar back.
    if (hud) hud->transform()->Rotate(engine::Vector3(0.0f, 180.0f, 0.0f));
}

void Hud::Clear() {
    hud = nullptr;
    filter = nullptr;
}

}  // namespace zorby
