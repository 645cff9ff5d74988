// A small information box of the sign-in page: an "info" icon beside text that wraps, on a
// rounded tinted box.
#pragma once

#include <QFrame>
#include <QString>

class QLabel;

namespace tarvolin {

class TarvolinIcon;

class SignInNote : public QFrame
{
    Q_OBJECT

public:
    explicit SignInNote(QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    void restyle();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TarvolinIcon *m_icon;
    QLabel *m_text;
};

} // namespace tarvolin
