import QtQuick.Controls

// The frame's sign that its screen loads, in a file of its own so that a screen which never
// loads does not compile it.
BusyIndicator {}
