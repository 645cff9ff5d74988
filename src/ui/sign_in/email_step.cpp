/*
 * Lays out the e-mail form with the Discord sign-in under it and mirrors SignInFlow in both. The
 * widgets' signals call the flow; refresh reads its address, error, busy and pending states back
 * and shows either the Discord button or the waiting block. restyle sets what depends on the theme
 * and runs once in the constructor, while texts wait for the first refresh. Between refreshes the
 * step keeps m_discordHandsOff, so that the focus can follow a sign-in that starts over several
 * calls.
 */
#include "ui/sign_in/email_step.h"

#include "design_system/icon.h"
#include "design_system/looks.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "state/session/session.h"
#include "ui/sign_in/primary_button.h"
#include "ui/sign_in/sign_in_field.h"
#include "ui/sign_in/sign_in_flow.h"
#include "ui/sign_in/sign_in_metrics.h"
#include "ui/sign_in/sign_in_note.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

namespace {

// A one-pixel line in the border colour, half of the "or" divider.
class DividerLine : public QWidget
{
public:
    explicit DividerLine(QWidget *parent) : QWidget(parent)
    {
        setFixedHeight(tokens::thinLine);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The colour is looked up at each paint, so a theme change needs no more than update().
        QPainter(this).fillRect(rect(), TarvolinTheme::paletteOf(this).border);
    }
};

// Month and day in the language's order, as the pattern "MMMMd" gives them.
QString monthAndDay(const L10n &l10n, const QDate &date)
{
    const QLocale locale(l10n.localeName());
    // No year is written: the fifth of March gives "March 5", or day before month in Russian.
    return locale.toString(date, l10n.isRussian() ? QStringLiteral("d MMMM")
                                                  : QStringLiteral("MMMM d"));
}

} // namespace

// Members are initialised in the order the class declares them, and that order matters:
// m_deletionBox wraps m_deletion, and the note and two buttons of the waiting block take m_waiting
// as their parent.
EmailStep::EmailStep(SignInFlow &flow, QWidget *parent)
    : SignInStep(flow, parent), m_deletion(new SignInNote(this)),
      m_deletionBox(withGapBelow(m_deletion, sign_in_metrics::rowGap)),
      m_email(new SignInField(this)), m_getCode(new PrimaryButton(this)), m_or(new QLabel(this)),
      m_discord(new QPushButton(this)), m_waiting(new QWidget(this)),
      m_browserNote(new SignInNote(m_waiting)), m_openAgain(new QPushButton(m_waiting)),
      m_cancel(new QPushButton(m_waiting))
{
    using namespace sign_in_metrics;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_deletionBox);   // brings its own gap
    column->addWidget(m_email);
    column->addSpacing(rowGap);
    column->addWidget(m_getCode);
    column->addSpacing(rowGap);

    auto *divider = new QHBoxLayout;
    divider->setSpacing(smallGap);
    m_rules = {new DividerLine(this), new DividerLine(this)};
    // Both lines get stretch 1 and the label none, so they share the spare width equally and the
    // label stays in the middle.
    divider->addWidget(m_rules[0], 1, Qt::AlignVCenter);
    divider->addWidget(m_or);
    m_or->setTextFormat(Qt::PlainText);
    divider->addWidget(m_rules[1], 1, Qt::AlignVCenter);
    column->addLayout(divider);
    column->addSpacing(rowGap);

    setLook(m_discord, looks::bordered);
    column->addWidget(m_discord);

    // Everything shown during the browser sign-in lives in this one widget, so refresh can switch
    // it as a whole and ask whether the focus is inside it.
    auto *waiting = new QVBoxLayout(m_waiting);
    waiting->setContentsMargins(0, 0, 0, 0);
    waiting->setSpacing(smallGap);
    waiting->addWidget(m_browserNote);
    auto *actions = new QHBoxLayout;
    actions->addWidget(m_openAgain);
    actions->addStretch();
    actions->addWidget(m_cancel);
    waiting->addLayout(actions);
    column->addWidget(m_waiting);

    m_email->input()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    connect(m_email, &SignInField::edited, this, [this](const QString &text) { m_flow.setEmail(text); });
    connect(m_email, &SignInField::submitted, this, [this] { m_flow.sendCode(); });
    connect(m_getCode, &QPushButton::clicked, this, [this] { m_flow.sendCode(); });
    connect(m_discord, &QPushButton::clicked, this, [this] { m_flow.signInWithDiscord(); });
    connect(m_openAgain, &QPushButton::clicked, this, [this] { m_flow.openDiscordAgain(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_flow.cancelDiscord(); });
    restyle();
}

void EmailStep::refresh()
{
    const L10n &l10n = L10n::of();
    const auto &deletesOn = m_flow.session().deletesOn();
    // The box is hidden rather than the note, so that the gap below goes with it.
    m_deletionBox->setVisible(deletesOn.has_value());
    if (deletesOn) {
        m_deletion->setText(l10n.theAccountWillBeDeleted()
                            + monthAndDay(l10n, deletesOn->date())
                            + l10n.toKeepItJustSign());
    }
    m_email->setLabel(l10n.email());
    m_email->setText(m_flow.email());
    // Without an error the note is set to an empty string, which replaces the message of an
    // earlier attempt.
    m_email->setNote(m_flow.error().value_or(QString()), SignInField::Tone::Error);
    m_getCode->setLabel(l10n.getACode());
    m_getCode->setBusy(m_flow.isBusy());
    m_or->setText(l10n.orDivider());

    const bool pending = m_flow.isDiscordPending();
    const bool busy = m_flow.isBusy();
    // The focus follows the rows that take each other's place, so the keys keep working: from
    // the Discord button to "Open again" once the browser has the sign-in, and back after Cancel.
    const bool backToDiscord = !pending && m_waiting->isAncestorOf(QApplication::focusWidget());
    // Also has to precede setVisible and setEnabled, which would take the focus from the button.
    // The flag is kept because busy may come in one refresh and its outcome in a later one.
    if (m_discord->hasFocus() && (busy || pending))
        m_discordHandsOff = true;
    m_discord->setVisible(!pending);
    m_discord->setText(l10n.signInWithDiscord());
    m_discord->setEnabled(!busy);
    m_waiting->setVisible(pending);
    // Traced: busy without pending sets the flag and moves nothing. If the next refresh has
    // pending, the focus goes to "Open again"; if it has neither, it returns to the Discord
    // button. Both moves come after the target has been shown and, for Discord, enabled.
    if (m_discordHandsOff && pending) {
        m_discordHandsOff = false;
        m_openAgain->setFocus();
    } else if ((m_discordHandsOff && !busy) || backToDiscord) {
        m_discordHandsOff = false;   // the start failed
        m_discord->setFocus();
    }
    m_browserNote->setText(
        l10n.continueInTheBrowserAllow());
    m_openAgain->setText(l10n.openAgain());
    m_cancel->setText(l10n.cancel());
}

void EmailStep::restyle()
{
    const TarvolinPalette &palette = TarvolinTheme::paletteOf(this);
    m_email->restyle();
    m_deletion->restyle();
    m_browserNote->restyle();
    // Copies the label's own palette and changes one role, WindowText, which QLabel draws its text
    // with.
    QPalette muted = m_or->palette();
    muted.setColor(QPalette::WindowText, palette.textMuted);
    m_or->setPalette(muted);
    TarvolinIcon::setLeadingIcon(m_discord, TarvolinIcon::icon(QStringLiteral("discord")),
                                 sign_in_metrics::discordIcon);
    for (QWidget *rule : m_rules)
        rule->update();
}

void EmailStep::focusFirst()
{
    m_email->setFocus();
}

} // namespace tarvolin
