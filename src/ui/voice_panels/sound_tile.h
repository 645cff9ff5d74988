// SoundTile: one sound of the soundboard, its emoji and name, with the bar of the own sound's
// remaining time while it plays. Drawn at reduced opacity and inert when the user may not play.
#pragma once

#include "ui/voice_panels/soundboard_content.h"

#include "api/models/expressions.h"

#include <QAbstractButton>

#include <optional>

namespace tarvolin {

class SoundTile : public QAbstractButton
{
    Q_OBJECT

public:
    SoundTile(ServerSound sound, SoundboardForm form, bool playable, QWidget *parent = nullptr);

    const ServerSound &sound() const { return m_sound; }
    // None: this tile's sound is not the one playing.
    void setProgress(std::optional<double> progress);
    const std::optional<double> &progress() const { return m_progress; }

    // A server emoji in wire form shows as ":name:"; any other text as it is.
    static QString emojiText(const QString &emoji);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void describe();

    ServerSound m_sound;
    SoundboardForm m_form;
    std::optional<double> m_progress;
};

} // namespace tarvolin
