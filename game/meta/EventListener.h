/*
 * Forwards UI events to std::function fields, so other code can react to them without a class of
 * its own. A caller gets the component through Get and assigns the fields it cares about; each
 * handler override then passes its event to the matching field through Call, which ignores empty
 * ones. EventListener hands on the event data as well, while UIEventListener covers just click,
 * press and release and passes only the object.
 */
#pragma once
// Pointer-event adapters: components that turn the UI's pointer and selection events into
// callbacks, so code can listen on any object without writing a handler class.
#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/EventInterfaces.h"

namespace zorby {

class EventListener : public engine::Behaviour,
                      public engine::IPointerClickHandler,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler,
                      public engine::IPointerEnterHandler,
                      public engine::IPointerExitHandler,
                      public engine::ISelectHandler,
                      public engine::IUpdateSelectedHandler,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler {
public:
    static constexpr const char* kTypeName = "EventListener";
    using PointerCallback = std::function<void(engine::GameObject*, engine::PointerEventData&)>;
    using BaseCallback = std::function<void(engine::GameObject*, engine::BaseEventData&)>;

    // Each field holds a single callback, so a second assignment replaces the first instead of
    // adding to it.
    PointerCallback onClick, onUp, onDown, onEnter, onExit;
    // The drag callbacks also take the base event type, although the drag handlers receive pointer
    // data; a callback that needs the pointer's details has to cast.
    BaseCallback onSelect, onUpdateSelect, onDrag, onDragBegin, onDragEnd;

    // The object's listener, added when it has none; null for a null object.
    static EventListener* Get(engine::GameObject* go);

    void OnPointerClick(engine::PointerEventData& e) override { Call(onClick, e); }
    void OnPointerDown(engine::PointerEventData& e) override { Call(onDown, e); }
    void OnPointerUp(engine::PointerEventData& e) override { Call(onUp, e); }
    void OnPointerEnter(engine::PointerEventData& e) override { Call(onEnter, e); }
    void OnPointerExit(engine::PointerEventData& e) override { Call(onExit, e); }
    void OnSelect(engine::BaseEventData& e) override { Call(onSelect, e); }
    void OnUpdateSelected(engine::BaseEventData& e) override { Call(onUpdateSelect, e); }
    void OnBeginDrag(engine::PointerEventData& e) override { Call(onDragBegin, e); }
    void OnDrag(engine::PointerEventData& e) override { Call(onDrag, e); }
    void OnEndDrag(engine::PointerEventData& e) override { Call(onDragEnd, e); }

private:
    // A template because the fields have two callback types and the handlers two event types;
    // pointer data converts to the base type where the field asks for it.
    template <class F, class E>
    void Call(const F& f, E& e) {
        // An empty std::function throws when called, so events nobody listens to stop here.
        if (f) f(gameObject(), e);
    }
};

// The lighter variant, for listeners that only need to know which object was touched.
class UIEventListener : public engine::Behaviour,
                        public engine::IPointerClickHandler,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler {
public:
    static constexpr const char* kTypeName = "UIEventListener";
    using Callback = std::function<void(engine::GameObject*)>;

    // One callback per field here too; assigning nullptr switches that event off.
    Callback OnClick, OnPressDown, OnPressUp;

    // The object's listener, added when it has none; null for a null object.
    static UIEventListener* Get(engine::GameObject* go);

    void OnPointerClick(engine::PointerEventData&) override { Call(OnClick); }
    void OnPointerDown(engine::PointerEventData&) override { Call(OnPressDown); }
    void OnPointerUp(engine::PointerEventData&) override { Call(OnPressUp); }

private:
    // Passes the object this component sits on, so one function can serve several objects and tell
    // them apart.
    void Call(const Callback& f) {
        if (f) f(gameObject());
    }
};

}  // namespace zorby
