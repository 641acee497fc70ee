// Component types of this module, registered so that prefab and scene files can name them.
#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/VertexAnimator.h"
#include "engine/assets/ComponentRegistry.h"

namespace engine {

// Sets up the text names of the enums and registers the component types of this module. The
// strings are part of the data format: changing one changes what prefab and scene files have to
// contain.
void RegisterAnimationComponents(ComponentRegistry& registry) {
    using P = AnimatorControllerParameterType;
    // A new enumerator needs an entry in its table here as well before data can name it.
    EnumNames<P>::Set({{"Float", P::Float}, {"Int", P::Int}, {"Bool", P::Bool}, {"Trigger", P::Trigger}});
    using M = AnimatorConditionMode;
    EnumNames<M>::Set({{"If", M::If}, {"IfNot", M::IfNot}, {"Greater", M::Greater}, {"Less", M::Less},
                       {"Equals", M::Equals}, {"NotEqual", M::NotEqual}});
    EnumNames<AnimatorUpdateMode>::Set(
        {{"Normal", AnimatorUpdateMode::Normal}, {"UnscaledTime", AnimatorUpdateMode::UnscaledTime}});
    EnumNames<WrapMode>::Set({{"Default", WrapMode::Default}, {"Once", WrapMode::Once}, {"Loop", WrapMode::Loop},
                              {"ClampForever", WrapMode::ClampForever}});
    // These names are written in lower camel case, unlike the enumerators they stand for and the
    // tables above.
    EnumNames<AnimatedProperty>::Set({{"localPosition", AnimatedProperty::LocalPosition},
                                      {"localScale", AnimatedProperty::LocalScale},
                                      {"localEulerAngles", AnimatedProperty::LocalEulerAngles}});
    registry.Register<Animator>();
    registry.Register<Animation>();
    registry.Register<VertexAnimator>();
}

}  // namespace engine
