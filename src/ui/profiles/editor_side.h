// EditorSide: the profile editor's side column: which profile is edited, the avatar buttons, the
// name field, and on the main profile the cover and frame pickers.
#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLineEdit;
class QPushButton;

namespace tarvolin {

class PickTile;
class ProfileEdits;
class ThemedLabel;
class Workspace;

class EditorSide : public QWidget
{
    Q_OBJECT

public:
    // `onSwitch` asks for another profile (none: the main one).
    EditorSide(Workspace &workspace, ProfileEdits &edits, std::function<void(std::optional<QString>)> onSwitch,
               QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }
    QPushButton *removeButton() const { return m_remove; }
    // Follows the edits: selections, buttons, labels and which sections show.
    void refresh();

Q_SIGNALS:
    // Enter in the name field.
    void saveAsked();

private:
    QWidget *section(const QString &title, QWidget *content);
    QWidget *makeCovers();
    QWidget *makeFrames();
    void openSwitchMenu();
    void pickAvatar();

    Workspace &m_ws;
    ProfileEdits &m_edits;
    std::function<void(std::optional<QString>)> m_onSwitch;
    QPushButton *m_which;
    QWidget *m_note;
    QPushButton *m_remove;
    ThemedLabel *m_nameTitle;
    QLineEdit *m_name;
    ThemedLabel *m_username;
    QWidget *m_covers;
    QWidget *m_frames;
    QList<PickTile *> m_sceneTiles;
    QList<QAbstractButton *> m_swatches;
    QList<PickTile *> m_frameTiles;   // "None" first
};

} // namespace tarvolin
