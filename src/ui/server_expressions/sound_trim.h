// SoundTrim: chooses the part of a sound file that plays: the loudness as bars, the part marked
// on them with a handle at each end, dragging of the whole part, arrow keys on a focused handle,
// the times under it and listening to the part with a line that runs over the bars.
#pragma once

#include "state/sounds/clips.h"
#include "ui/server_expressions/expression_rules.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <optional>

class QPushButton;

namespace tarvolin {

class TrimHandle;
class TrimWave;

class SoundTrim : public QWidget
{
    Q_OBJECT

public:
    SoundTrim(QList<std::int64_t> peaks, qint64 duration, SoundPart part, QByteArray bytes, double volume,
              ClipPlayer &clips, QWidget *parent = nullptr);
    ~SoundTrim() override;

    SoundPart part() const { return m_part; }
    qint64 duration() const { return m_duration; }
    const QList<std::int64_t> &peaks() const { return m_peaks; }
    // The handles' width, which is also the inset of the bars on either side.
    int handleWidth() const;
    // The part as the owner keeps it; the trimmer itself only reports moves.
    void setPart(SoundPart part);

    bool listening() const { return m_position.has_value(); }
    std::optional<qint64> playPosition() const { return m_position; }
    TrimHandle *startHandle() const { return m_start; }
    TrimHandle *endHandle() const { return m_end; }
    QPushButton *listenButton() const { return m_listen; }
    QString partText() const;
    QStringList labels() const { return m_labelTexts; }
    // Moves reach the owner through here: a move stops listening first.
    void move(SoundPart part);
    void toggleListening();
    // The play line follows this clock; by default the time since listening started.
    void tick();
    bool narrow() const;

Q_SIGNALS:
    void moved(SoundPart part);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void halt();
    void arrange();
    void placeHandles();
    void refreshTexts();

    const QList<std::int64_t> m_peaks;
    const qint64 m_duration;
    SoundPart m_part;
    const QByteArray m_bytes;
    const double m_volume;
    ClipPlayer &m_clips;
    TrimWave *m_wave;
    TrimHandle *m_start;
    TrimHandle *m_end;
    class TimeLabels *m_labels;
    QStringList m_labelTexts;
    class ThemedLabel *m_prefix;
    class ThemedLabel *m_times;
    class ThemedLabel *m_suffix;
    QPushButton *m_listen;
    QTimer m_ticker;
    QElapsedTimer m_since;
    std::optional<qint64> m_position;
    ClipPlayer::Stop m_stop;
    bool m_narrow = false;
};

// One end of the part: focusable, dragged, stepped with the arrows, Space to listen.
class TrimHandle : public QWidget
{
    Q_OBJECT

public:
    TrimHandle(SoundTrim &trim, bool isStart, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    SoundTrim &m_trim;
    const bool m_isStart;
    qreal m_pressX = 0;
    SoundPart m_pressed;
};

} // namespace tarvolin
