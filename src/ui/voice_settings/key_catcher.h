// KeyCatcher: a control that listens for one key press when asked to. While it listens it holds
// the keyboard focus, sees every key first (Tab and shortcuts included) and has the voice keys
// stand aside, so that pressing a bound combination only records it; losing the focus ends it.
#pragma once

#include <QWidget>

class QKeyEvent;

namespace tarvolin {

class KeyCatcher : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    ~KeyCatcher() override;

    bool isListening() const { return m_listening; }
    void start();
    void stop();

protected:
    // A key-down while listening; key-ups and repeats are swallowed before they come here.
    virtual void caught(const QKeyEvent &event) = 0;
    // Listening began or ended.
    virtual void listeningChanged() { update(); }

    bool event(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void setListening(bool listening);

    bool m_listening = false;
};

} // namespace tarvolin
