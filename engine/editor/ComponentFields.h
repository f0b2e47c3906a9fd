#pragma once
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "core/vector2D.h"
#include "ecs/ECS.h"
#include "editor/ComponentViews.h"

// One editable field of a component of type T, as a row of its view's table: the label drawn before
// the widget, the widget's id, the undo entry's label and the widget with the accessors of its value.
//
// Drawing a row reads an edit copy through `get`, draws the label and the widget on the copy and,
// when the copy holds an edit, records it as one undo entry whose redo writes it through `set` (and
// runs now) and whose undo writes back the value read before.
template <class T>
struct ComponentField {
    // A float drag: speed 1, no limits, "%.3f".
    struct Drag {
        float (*get)(T&);
        void (*set)(T&, float);
    };
    // "X" and "Y" float drags on a vector; the row's id is the X drag's.
    struct Pair {
        vector2D (*get)(T&);
        void (*set)(T&, vector2D);
        const char* idY;
    };
    // An integer field (steps 1 and 100) kept at `min` or above.
    struct Int {
        int (*get)(T&);
        void (*set)(T&, int);
        int min = INT_MIN;
    };
    // An integer slider from `min` to `max`.
    struct Slider {
        int (*get)(T&);
        void (*set)(T&, int);
        int min;
        int max;
    };
    struct Check {
        bool (*get)(T&);
        void (*set)(T&, bool);
    };
    // A text field whose change is taken in the frame Enter goes down.
    struct TextOnEnter {
        std::string (*get)(T&);
        void (*set)(T&, std::string);
    };

    const char* label;
    const char* id;
    const char* undo;
    std::variant<Drag, Pair, Int, Slider, Check, TextOnEnter> widget;
};

namespace component_fields {

// Each draws its widget on `value`; true when `value` then holds an edit of `current`.
template <class T>
bool Edit(const char* id, const typename ComponentField<T>::Drag&, float& value, float current) {
    ImGui::DragFloat(id, &value, 1.0f, 0.0f, 0.0f, "%.3f");
    return !ComponentViews::Same(value, current);
}

template <class T>
bool Edit(const char* id, const typename ComponentField<T>::Pair& pair, vector2D& value, const vector2D& current) {
    ComponentViews::DragPair(id, pair.idY, value);
    return !ComponentViews::Same(value, current);
}

template <class T>
bool Edit(const char* id, const typename ComponentField<T>::Int& field, int& value, int current) {
    ImGui::InputInt(id, &value, 1, 100);
    value = std::max(value, field.min);
    return value != current;
}

template <class T>
bool Edit(const char* id, const typename ComponentField<T>::Slider& slider, int& value, int current) {
    ImGui::SliderInt(id, &value, slider.min, slider.max, "%d", ImGuiSliderFlags_AlwaysClamp);
    value = std::clamp(value, slider.min, slider.max);
    return value != current;
}

template <class T>
bool Edit(const char* id, const typename ComponentField<T>::Check&, bool& value, bool current) {
    ImGui::Checkbox(id, &value);
    return value != current;
}

template <class T>
bool Edit(const char* id, const typename ComponentField<T>::TextOnEnter&, std::string& value,
          const std::string& current) {
    ImGui::InputText(id, &value);
    return value != current && ComponentViews::EnterPressed();
}

} // namespace component_fields

// Draws one row for the component (of the type named `typeName` in `store`) and records its edit.
template <class T>
void DrawField(ECS& store, unsigned entity, std::string_view typeName, T& component, const ComponentField<T>& field) {
    std::visit(
        [&](const auto& widget) {
            auto value = widget.get(component);
            const auto current = value;
            ComponentViews::Label(field.label);
            if (component_fields::Edit<T>(field.id, widget, value, current))
                ComponentViews::Record<T>(store, entity, typeName, field.undo, widget.set, value, current, true);
        },
        field.widget);
}

// Draws the rows in order.
template <class T, std::size_t N>
void DrawFields(ECS& store, unsigned entity, std::string_view typeName, T& component,
                const ComponentField<T> (&fields)[N]) {
    for (const ComponentField<T>& field : fields)
        DrawField(store, entity, typeName, component, field);
}
