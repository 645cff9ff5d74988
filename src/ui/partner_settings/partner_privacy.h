// The partner blocks other settings pages hold: PartnerPrivacy on "Data & privacy" (whether the
// account is shown to other players, personalising, and what would-be partners see) and
// PartnerAlerts on "Notifications" (asking for a rating after a game, how team offers show, the
// offer pause). Their switches wait for the page's Save; lifting the pause acts at once.
#pragma once

#include "state/partners/partners.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QBoxLayout;
class QLabel;
class QAbstractButton;

namespace tarvolin {

class PartnerChoice;
class PartnerNote;
class PartnerToggle;
class Preferences;
class Workspace;

class PartnerPrivacy : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kShowMe = QStringLiteral("p-showMe");
    static inline const QString kPersonalize = QStringLiteral("p-personalize");
    static inline const QString kShowGames = QStringLiteral("p-showGames");
    static inline const QString kShowHours = QStringLiteral("p-showHours");
    static inline const QString kShowWeek = QStringLiteral("p-showWeek");
    static inline const QString kShowReviews = QStringLiteral("p-showReviews");

    explicit PartnerPrivacy(Partners &partners, QWidget *parent = nullptr);

    PartnerToggle *toggle(const QString &key) const;
    PartnerNote *leavingNote() const { return m_leaving; }
    QLabel *leavingLine() const { return m_leavingLine; }
    PartnerNote *notShownNote() const { return m_notShown; }
    PartnerNote *gamesHiddenNote() const { return m_gamesHidden; }

private:
    struct Switch
    {
        QString key;
        bool PartnerSettings::*field;
        PartnerToggle *row;
    };

    void refresh();
    bool shown(const QString &key, bool PartnerSettings::*field) const;

    Partners &m_partners;
    QList<Switch> m_switches;
    PartnerNote *m_leaving;
    QLabel *m_leavingLine;
    PartnerNote *m_notShown;
    PartnerNote *m_gamesHidden;
};

class PartnerAlerts : public QWidget
{
    Q_OBJECT

public:
    static inline const QString kAskRating = QStringLiteral("askRating");
    static inline const QString kOfferPopup = QStringLiteral("offerPopup");
    static constexpr int kSideBySideFrom = 520;

    // `now` tells the pause's day; the system clock without one.
    PartnerAlerts(Workspace &workspace, Preferences &preferences, std::function<QDateTime()> now = {},
                  QWidget *parent = nullptr);

    PartnerToggle *askRating() const { return m_askRating; }
    PartnerChoice *popupChoice() const { return m_popup; }
    PartnerChoice *findChoice() const { return m_find; }
    QLabel *pauseText() const { return m_pauseText; }
    QAbstractButton *liftButton() const { return m_lift; }
    bool sideBySide() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void chooseOffers(bool popup);

    Workspace &m_ws;
    Preferences &m_preferences;
    std::function<QDateTime()> m_now;
    PartnerToggle *m_askRating = nullptr;
    QWidget *m_offersBlock = nullptr;
    QBoxLayout *m_choices = nullptr;
    PartnerChoice *m_popup = nullptr;
    PartnerChoice *m_find = nullptr;
    QWidget *m_pauseIcon = nullptr;
    QLabel *m_pauseText = nullptr;
    QAbstractButton *m_lift = nullptr;
};

} // namespace tarvolin
