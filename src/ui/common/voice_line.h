// VoiceLine: "In voice · <channel>" with a speaker icon, under a person who is in a voice channel.
#pragma once

#include <QWidget>

namespace tarvolin {

class ElidedLabel;

class VoiceLine : public QWidget
{
    Q_OBJECT

public:
    explicit VoiceLine(const QString &channel, QWidget *parent = nullptr);

    QString text() const;

private:
    ElidedLabel *m_text;
};

} // namespace tarvolin
