// SharingStrip: the note that the own screen is being shared, with "Stop sharing", which shows a
// small progress circle while the share ends.
#pragma once

#include <QWidget>

#include <functional>

class QPushButton;

namespace tarvolin {

class Voice;

class SharingStrip : public QWidget
{
    Q_OBJECT

public:
    // `onStop` ends the share; the strip is made again when the engine tells of it.
    SharingStrip(const Voice &voice, std::function<void()> onStop, QWidget *parent = nullptr);

    QPushButton *stopButton() const { return m_stop; }

private:
    QPushButton *m_stop;
};

} // namespace tarvolin
