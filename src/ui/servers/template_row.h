// TemplateRow: one way to start a server: an outlined tile with its icon, name and a short
// description, and a chevron; highlighted for the first choice, quiet for the file import.
#pragma once

#include <QAbstractButton>

namespace tarvolin {

class TemplateRow : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Tone { Normal, Highlighted, Quiet };

    TemplateRow(const QString &icon, const QString &name, const QString &description, Tone tone,
                QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const Tone m_tone;
};

} // namespace tarvolin
