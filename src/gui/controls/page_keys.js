.pragma library

// Where PageUp, PageDown, Home and End move the current entry of a list or grid of count
// entries, a page being pageSize entries; -1 for any other key.
function target(key, current, count, pageSize) {
    if (count === 0)
        return -1
    switch (key) {
    case Qt.Key_PageUp:
        return Math.max(0, current - pageSize)
    case Qt.Key_PageDown:
        return Math.min(count - 1, Math.max(0, current) + pageSize)
    case Qt.Key_Home:
        return 0
    case Qt.Key_End:
        return count - 1
    }
    return -1
}
