#pragma once
// The status bar's key-state panels: Caps Lock, Num Lock and Insert. The lock
// states are read from the modifier state that every key event of the program
// carries (the keyboard's Lock and NumLock modifiers); the Insert state is the
// program's own, switched by the Insert key. A panel whose state is off is
// shown greyed.

#include <QtCore/QObject>

class QLabel;
class QStatusBar;

class KeyStatePanels : public QObject {
    Q_OBJECT
public:
    // Adds the three panels to the end of the bar and watches the keyboard.
    explicit KeyStatePanels(QStatusBar& bar);
    ~KeyStatePanels() override;

    QLabel* capsLock() const { return m_caps; }
    QLabel* numLock() const { return m_num; }
    QLabel* insert() const { return m_insert; }
    bool capsLockOn() const { return m_capsOn; }
    bool numLockOn() const { return m_numOn; }
    bool insertOn() const { return m_insertOn; }

    // The modifier bits of a key event's native state.
    static constexpr quint32 LockMask = 0x02;
    static constexpr quint32 NumLockMask = 0x10;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show();

    QLabel* m_caps;
    QLabel* m_num;
    QLabel* m_insert;
    bool m_capsOn = false;
    bool m_numOn = false;
    bool m_insertOn = true;
};
