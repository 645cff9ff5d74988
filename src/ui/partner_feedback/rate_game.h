// RateGame: the rating of one played game: the impression, private marks for each co-player, a
// public review while reviews are on, and blocking or reporting the person being marked. Every
// write goes through the feedback store, which reloads before it answers.
#pragma once

#include "api/task_scope.h"
#include "state/partners/game_feedback.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <functional>

class QAbstractButton;
class QLabel;
class QPlainTextEdit;
class QVBoxLayout;

namespace tarvolin {

class L10n;
class PartnerCheck;
class PartnerChoice;
class ReportActions;
class Workspace;

// The mark keys in the order they are sent, and the three offered first.
const QStringList &markVocabulary();
const QStringList &firstMarks();
// The time left until `deadline` at `now`: whole minutes toward zero, kept within 1 to 120.
QString leftText(const L10n &l10n, const QDateTime &deadline, const QDateTime &now);

class RateGame : public QWidget
{
    Q_OBJECT

public:
    // `reports` may be none (no Report entry); `onClose` closes the whole sheet.
    RateGame(Workspace &workspace, PlayedGame game, std::function<void()> onBack, std::function<void()> onClose,
             ReportActions *reports = nullptr, QWidget *parent = nullptr);

    // A reload brought the game anew.
    void setGame(PlayedGame game);
    const PlayedGame &game() const { return m_game; }
    const QString &who() const { return m_who; }
    const QSet<QString> &marks() const { return m_marks; }
    bool allMarks() const { return m_allMarks; }

    void pick(const QString &id);
    void toggleMark(const QString &key);
    QCoro::Task<> save();
    QCoro::Task<> publish();
    QCoro::Task<> block();

    QList<PartnerChoice *> impressionChoices() const;
    QAbstractButton *saveButton() const { return m_saveButton; }
    QAbstractButton *publishButton() const { return m_publishButton; }
    QAbstractButton *moreButton() const { return m_more; }
    QPlainTextEdit *reviewField() const { return m_review; }
    QLabel *savedLine() const { return m_savedLine; }
    QLabel *nobodyLine() const { return m_nobody; }
    PartnerCheck *markCheck(const QString &key) const;
    QList<PartnerCheck *> personChecks() const { return m_people; }
    QWidget *menuButton() const { return m_menu; }

private:
    const RatedPerson *person() const;
    void followStore();
    void buildPeople();
    void refresh();
    void openMenu();
    void impress(const QString &value);

    Workspace &m_ws;
    PlayedGame m_game;
    std::function<void()> m_onBack;
    ReportActions *m_reports;
    QString m_who;
    QSet<QString> m_marks;
    bool m_allMarks = false;
    bool m_saving = false, m_saved = false, m_saveFailed = false;
    bool m_publishing = false, m_published = false, m_publishFailed = false;

    QLabel *m_gameLine = nullptr;
    PartnerChoice *m_again = nullptr;
    PartnerChoice *m_notMine = nullptr;
    QWidget *m_whom = nullptr;
    QVBoxLayout *m_whomColumn = nullptr;
    QList<PartnerCheck *> m_people;
    QWidget *m_markSection = nullptr;
    QLabel *m_markTitle = nullptr;
    QList<PartnerCheck *> m_markChecks;
    QAbstractButton *m_more = nullptr;
    QLabel *m_saveFailedLine = nullptr;
    QLabel *m_savedLine = nullptr;
    QAbstractButton *m_saveButton = nullptr;
    QWidget *m_reviewSection = nullptr;
    QLabel *m_reviewTitle = nullptr;
    QLabel *m_reviewHint = nullptr;
    QPlainTextEdit *m_review = nullptr;
    QWidget *m_reviewPreview = nullptr;
    QLabel *m_previewLine = nullptr;
    QLabel *m_previewText = nullptr;
    QLabel *m_publishFailedLine = nullptr;
    QLabel *m_publishedLine = nullptr;
    QAbstractButton *m_publishButton = nullptr;
    QLabel *m_nobody = nullptr;
    QWidget *m_menu = nullptr;
    TaskScope m_tasks;
};

} // namespace tarvolin
