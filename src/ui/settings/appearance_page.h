// AppearancePage: "Appearance and language": language, theme, message density, text size and
// reduced motion, each a pending change of the page until Save.
#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QSlider;

namespace tarvolin {

class Preferences;
class SegmentsFrame;
class ThemeTiles;
class ToggleSwitch;

class AppearancePage : public QWidget
{
    Q_OBJECT

public:
    // `chatBackground` makes the chat background section; none leaves it out.
    AppearancePage(Preferences &preferences, std::function<QWidget *(QWidget *)> chatBackground = {},
                   QWidget *parent = nullptr);

    // The language code stored: "" for the system's.
    static QString storedLocale(const Preferences &preferences);
    static QString scaleHeading(double scale);

    ThemeTiles *tiles() const { return m_tiles; }
    QSlider *scaleSlider() const { return m_scale; }
    QLabel *scaleLabel() const { return m_scaleHeading; }
    QLabel *densityHint() const { return m_densityHint; }

    void chooseLocale(const QString &code);
    void chooseDense(bool dense);
    void chooseScale(double scale);
    void chooseReduceMotion(bool on);

private:
    void refresh();

    Preferences &m_preferences;
    SegmentsFrame *m_locale;
    ThemeTiles *m_tiles;
    SegmentsFrame *m_density;
    QLabel *m_densityHint;
    QLabel *m_scaleHeading;
    QSlider *m_scale;
    ToggleSwitch *m_motion;
};

} // namespace tarvolin
