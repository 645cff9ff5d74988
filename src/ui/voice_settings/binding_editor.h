// BindingEditor: the key combination of one voice action on the keys page. A tap on its box
// listens for a combination; Escape cancels, Backspace unbinds, and a full combination binds.
// The close button beside the box unbinds.
#pragma once

#include "state/keys/voice_keys.h"
#include "ui/voice_settings/key_catcher.h"

#include <functional>
#include <optional>

class QPushButton;
class QToolButton;

namespace tarvolin {

class BindingEditor : public KeyCatcher
{
    Q_OBJECT

public:
    using OnSet = std::function<void(const std::optional<Hotkey> &)>;

    // `bare`: a modifier alone binds, and held modifiers are not recorded (the talk key).
    BindingEditor(bool bare, OnSet onSet, QWidget *parent = nullptr);

    void showBinding(const std::optional<Hotkey> &binding);
    const std::optional<Hotkey> &binding() const { return m_binding; }
    // What the box says: the caps of the binding, "Not set" or "Press the keys…".
    QString boxText() const;
    QRect box() const;
    QPushButton *cancelButton() const { return m_cancel; }
    QToolButton *removeButton() const { return m_remove; }

    QSize sizeHint() const override;

protected:
    void caught(const QKeyEvent &event) override;
    void listeningChanged() override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void set(const std::optional<Hotkey> &binding);
    void refresh();
    int sideWidth() const;

    bool m_bare;
    OnSet m_onSet;
    std::optional<Hotkey> m_binding;
    QPushButton *m_cancel;
    QToolButton *m_remove;
};

} // namespace tarvolin
