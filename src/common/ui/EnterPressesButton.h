#pragma once

#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

namespace korvane {

// The program's windows have no default button (Enter in a box must not press OK), so Enter on
// a focused button presses it, as the space bar does, once the key has been handled. True when
// `key` was Enter on a push button and is used up.
inline bool EnterPressesButton(QObject* watched, const QKeyEvent* key) {
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    auto* button = qobject_cast<QPushButton*>(watched);
    if (!button)
        return false;
    if (!key->isAutoRepeat())
        QTimer::singleShot(0, button, [button] { button->click(); });
    return true;
}

}  // namespace korvane
