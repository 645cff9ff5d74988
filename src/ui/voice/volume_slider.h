// VolumeSlider: how loud one person or one stream plays, from 0 to 200 % in steps of 5 %, with
// its caption. It keeps no stored value: it opens at `value` and hands every step to `onChanged`
// at once. VolumePopup shows one as a small popup of its own, closed by a click elsewhere or
// Escape.
#pragma once

#include <QFrame>
#include <QWidget>

#include <functional>

class QLabel;
class QSlider;

namespace tarvolin {

class VolumeSlider : public QWidget
{
    Q_OBJECT

public:
    using OnChanged = std::function<void(double)>;

    VolumeSlider(double value, OnChanged onChanged, int width = 220, QWidget *parent = nullptr);

    double value() const { return m_value; }
    QSlider *slider() const { return m_slider; }
    QLabel *caption() const { return m_caption; }

    // The factor of a slider position and the position nearest to a factor, held between 0 and 2.
    static double factorOf(int step);
    static int stepOf(double factor);

private:
    void moved(int step);
    void refreshCaption();

    double m_value;
    OnChanged m_onChanged;
    QLabel *m_caption;
    QSlider *m_slider;
    int m_step;
};

class VolumePopup : public QFrame
{
    Q_OBJECT

public:
    // Opens at `position` (global), kept inside the screen; it deletes itself when closed.
    static VolumePopup *open(QWidget *context, QPoint position, double value, VolumeSlider::OnChanged onChanged);

    VolumeSlider *volume() const { return m_slider; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    VolumePopup(QWidget *context, double value, VolumeSlider::OnChanged onChanged);

    VolumeSlider *m_slider;
    bool m_seeThrough = false;
};

} // namespace tarvolin
