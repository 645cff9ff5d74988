// PartnerProfilePage: one part of the partner profile (the message with the languages, the
// wishes, the usual play times or the games) edited as a private draft, written in one go through
// the partner store. Its save bar offers Save and Reset while the draft differs from the stored
// profile or the last save failed; the page's back action drops the draft.
#pragma once

#include "api/models/partner_records.h"
#include "api/task_scope.h"
#include "ui/partner_profile/profile_parts.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QVBoxLayout;
class QAbstractButton;

namespace tarvolin {

class PartnerCheck;
class PartnerNoteBox;
class SaveBar;
class SettingsBody;
class ToggleSwitch;
class WindowRow;
class Workspace;
template <typename T>
class Segments;

class PartnerProfilePage : public QWidget
{
    Q_OBJECT

public:
    PartnerProfilePage(Workspace &workspace, PartnerProfilePart part, std::function<void()> back,
                       QWidget *parent = nullptr);

    PartnerProfilePart part() const { return m_part; }
    const PartnerProfile &draft() const { return m_draft; }
    bool dirty() const;
    const std::optional<QString> &error() const { return m_error; }
    SaveBar *saveBar() const { return m_bar; }

    // Replaces the draft and clears the error text.
    void set(PartnerProfile profile);
    // What the bar's Save runs: the draft, with the device's zone when it has windows.
    QCoro::Task<> save();
    // What the bar's Reset runs: the stored profile again.
    void reset();

    // The controls, for those that drive the page.
    QPlainTextEdit *messageField() const { return m_message; }
    QLabel *preview() const { return m_preview; }
    const QList<PartnerCheck *> &languageChecks() const { return m_languages; }
    const QList<PartnerCheck *> &traitChecks() const { return m_traits; }
    const QList<WindowRow *> &windowRows() const { return m_windowRows; }
    QAbstractButton *addTimeButton() const { return m_addTime; }
    QAbstractButton *chooseGamesButton() const { return m_chooseGames; }
    QLabel *summary() const { return m_summary; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildMessage();
    void buildWishes();
    void buildTime();
    void buildGames();
    void refresh();
    void refreshWindows();
    void rebuildGames();
    // Opens the game library to choose the games, at most kMostGames.
    void chooseGames();
    void arrange();
    void add(QWidget *widget);
    void addSection(const QString &title, const QString &hint = {});
    QLabel *hint(const QString &text);

    Workspace &m_ws;
    PartnerProfilePart m_part;
    std::function<void()> m_back;
    PartnerProfile m_draft;
    bool m_saving = false;
    std::optional<QString> m_error;
    SettingsBody *m_body;
    SaveBar *m_bar;
    QWidget *m_room;

    QPlainTextEdit *m_message = nullptr;
    QLabel *m_preview = nullptr;
    QList<PartnerCheck *> m_languages;
    Segments<QString> *m_company = nullptr;
    Segments<QString> *m_talk = nullptr;
    QLabel *m_valuedHint = nullptr;
    QList<PartnerCheck *> m_traits;
    ToggleSwitch *m_showTraits = nullptr;
    QLabel *m_summary = nullptr;
    QWidget *m_windowsBox = nullptr;
    QVBoxLayout *m_windowsColumn = nullptr;
    QList<WindowRow *> m_windowRows;
    QAbstractButton *m_addTime = nullptr;
    QWidget *m_gamesNote = nullptr;
    QVBoxLayout *m_gameRows = nullptr;
    QWidget *m_gamesBox = nullptr;
    QAbstractButton *m_chooseGames = nullptr;
    TaskScope m_tasks;
};

} // namespace tarvolin
