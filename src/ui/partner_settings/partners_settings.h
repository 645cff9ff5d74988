// PartnersSettings: the "Partners" page of the account settings: whether the account takes part
// in matching and gets team offers, the four parts of the partner profile, the reserve, and who
// sees the account, with the preview "How others see me". Toggles and the reserve wait for the
// page's Save; a part of the profile or the preview opens in place of the list, straight away
// when the partner store asked for it before the page was opened.
#pragma once

#include "state/partners/partners.h"
#include "ui/partner_profile/profile_parts.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace tarvolin {

class PartnerLink;
class PartnerNote;
class PartnerToggle;
class SettingsBody;
class Workspace;
template <typename T>
class Segments;

class PartnersSettings : public QWidget
{
    Q_OBJECT

public:
    enum class Shown { List, Exclusions, Preview, Part };

    static inline const QString kReceive = QStringLiteral("p-receive");
    static inline const QString kOffers = QStringLiteral("p-offers");
    static inline const QString kReserve = QStringLiteral("reserve");

    PartnersSettings(Workspace &workspace, std::function<void()> onPrivacy, QWidget *parent = nullptr);

    Shown shown() const { return m_shown; }
    std::optional<PartnerProfilePart> part() const { return m_part; }
    QWidget *current() const { return m_current; }
    void openPart(PartnerProfilePart part);
    void openPreview();
    void openExclusions();
    // Back to the list.
    void showList();

    PartnerToggle *receive() const { return m_receive; }
    PartnerToggle *offers() const { return m_offers; }
    PartnerNote *issueNote() const { return m_issue; }
    PartnerNote *hiddenNote() const { return m_hiddenNote; }
    PartnerNote *whoSeesNote() const { return m_whoSees; }
    const QList<PartnerLink *> &partLinks() const { return m_links; }
    PartnerLink *exclusions() const { return m_exclusions; }
    Segments<int> *reserve() const { return m_reserve; }

private:
    void show(QWidget *page);
    // The list's controls go with it.
    void forgetList();
    QWidget *buildList();
    void refresh();
    void chooseReserve(int reserve);
    void toggle(const QString &key, bool on, bool PartnerSettings::*field);

    Workspace &m_ws;
    std::function<void()> m_onPrivacy;
    QVBoxLayout *m_fill;
    Shown m_shown = Shown::List;
    std::optional<PartnerProfilePart> m_part;
    bool m_wishesRead = false;
    QPointer<QWidget> m_current;
    PartnerToggle *m_receive = nullptr;
    PartnerToggle *m_offers = nullptr;
    PartnerNote *m_issue = nullptr;
    QWidget *m_retry = nullptr;
    QWidget *m_refresh = nullptr;
    PartnerNote *m_hiddenNote = nullptr;
    PartnerNote *m_whoSees = nullptr;
    QList<PartnerLink *> m_links;
    PartnerLink *m_exclusions = nullptr;
    Segments<int> *m_reserve = nullptr;
};

} // namespace tarvolin
