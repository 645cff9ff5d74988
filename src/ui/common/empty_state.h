// EmptyState: the centred icon, title, optional text and optional button that a screen shows
// when it has nothing to list or could not load.
#pragma once

#include <QWidget>

class QLabel;

namespace tarvolin {

class EmptyState : public QWidget
{
    Q_OBJECT

public:
    // Takes `button` over.
    EmptyState(const QString &icon, const QString &title, const QString &text = {},
               QWidget *button = nullptr, QWidget *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);
    QString text() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void colour();

    QLabel *m_title;
    QLabel *m_text = nullptr;
};

} // namespace tarvolin
