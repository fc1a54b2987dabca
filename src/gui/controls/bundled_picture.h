#pragma once

#include <QtGlobal>

// A picture built into the program: its pixels, premultiplied ARGB, row after row.
struct BundledPicture {
    int width;
    int height;
    const quint32 *pixels;
};
