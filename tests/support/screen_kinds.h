#pragma once

#include "gui/navigator.h"

#include <QList>

// The screens of a stack, bottom first, as the window tests compare them.
using Kind = ScreenState::Kind;
using Kinds = QList<Kind>;

inline Kinds kindsOf(const Navigator &navigator) {
    Kinds kinds;
    for (const ScreenState *screen : navigator.screens())
        kinds.append(screen->kind());
    return kinds;
}
