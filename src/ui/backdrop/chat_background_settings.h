// The "Chat background" section at the end of the appearance page: a preview of the stored
// backdrop, the tiles (none, the six presets, the own picture), the blur switch, the
// transparency slider and "Reset". Tile, switch and slider changes wait in the page's drafts
// until Save; a newly picked picture is stored at once.
#pragma once

#include "api/task_scope.h"

#include <QVariant>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;

namespace tarvolin {

class Preferences;

class ChatBackgroundSettings : public QWidget
{
    Q_OBJECT

public:
    // Inside a settings page its changes wait in the page's drafts; outside one they are stored
    // at once.
    explicit ChatBackgroundSettings(Preferences &preferences, QWidget *parent = nullptr);

    // What the tiles, the switch and the slider show: the pending value, else the stored one.
    QString shownChoice() const;
    bool shownBlur() const;
    double shownDim() const;

    // The tiles in order: none, the presets, the own picture.
    QList<QWidget *> tiles() const { return m_tiles; }
    bool isTileSelected(int index) const;
    QCheckBox *blurSwitch() const { return m_blur; }
    QSlider *dimSlider() const { return m_dim; }
    QLabel *dimLine() const { return m_dimValue; }
    QPushButton *resetButton() const { return m_reset; }
    // Tiles per line at the section's width.
    int tilesPerLine() const;
    // Picks and stores an own picture.
    QCoro::Task<> pickOwn();

    // Re-reads pending and stored values after the page saved or dropped its drafts.
    void refresh();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    class Tile;
    class Preview;

    void choose(const QString &choice);
    template<typename T>
    void change(const QString &key, const T &value, const T &stored, std::function<void(T)> store);
    void place();
    void colour();
    int tileHeight(int width) const;

    Preferences &m_preferences;
    QLabel *m_title;
    QLabel *m_subtitle;
    Preview *m_preview;
    QList<QWidget *> m_tiles;
    QCheckBox *m_blur;
    QLabel *m_dimLabel;
    QLabel *m_dimValue;
    QSlider *m_dim;
    QPushButton *m_reset;
    TaskScope m_tasks;
};

} // namespace tarvolin
