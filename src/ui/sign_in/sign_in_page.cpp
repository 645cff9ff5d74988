#include "ui/sign_in/sign_in_page.h"

#include "design_system/theme.h"
#include "l10n/active_language.h"
#include "l10n/l10n.h"
#include "ui/sign_in/code_step.h"
#include "ui/sign_in/email_step.h"
#include "ui/sign_in/profile_step.h"
#include "ui/sign_in/sign_in_metrics.h"
#include "ui/sign_in/sign_in_title.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace tarvolin {

SignInPage::SignInPage(Session &session, SignInSettings settings, QWidget *parent)
    : QWidget(parent), m_flow(new SignInFlow(session, std::move(settings), this))
{
    using namespace sign_in_metrics;
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The column narrows with the window; only a window too low for it scrolls.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);

    auto *content = new QWidget(m_scroll);
    auto *page = new QVBoxLayout(content);
    // Above and below, the margin is the lead's to give: a low window spends it before it scrolls.
    page->setContentsMargins(margin, 0, margin, 0);
    page->setSpacing(0);
    m_lead = new QWidget(content);
    m_lead->setFixedHeight(0);
    page->addWidget(m_lead);
    auto *rows = new QHBoxLayout;
    m_column = new QWidget(content);
    m_column->setMaximumWidth(columnWidth);
    rows->addStretch();
    rows->addWidget(m_column, 1);
    rows->addStretch();
    page->addLayout(rows);
    m_trail = new QWidget(content);
    m_trail->setFixedHeight(0);
    page->addWidget(m_trail);
    page->addStretch();
    m_scroll->setWidget(content);
    m_scroll->viewport()->installEventFilter(this);
    QWidget *column = m_column;

    m_title = new SignInTitle(column);
    m_subtitle = new QLabel(column);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setWordWrap(true);
    m_email = new EmailStep(*m_flow, column);
    m_code = new CodeStep(*m_flow, column);
    m_profile = new ProfileStep(*m_flow, column);

    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(m_title);
    stack->addSpacing(subtitleGap);
    stack->addWidget(m_subtitle);
    stack->addSpacing(stepGap);
    // Only the current step is shown, so the column is as tall as that step.
    for (SignInStep *step : std::initializer_list<SignInStep *>{m_email, m_code, m_profile}) {
        step->hide();
        stack->addWidget(step);
    }

    connect(m_flow, &SignInFlow::changed, this, &SignInPage::refresh);
    connect(&ActiveLanguage::instance(), &ActiveLanguage::changed, this, [this] {
        refresh();
        recentre();
    });
    restyle();
    refresh();
}

void SignInPage::recentre()
{
    using namespace sign_in_metrics;
    const QSize room = m_scroll->viewport()->size() - QSize(2 * margin, 0);
    const int width = std::min(columnWidth, room.width());
    QLayout *stack = m_column->layout();
    const int height = stack->hasHeightForWidth() ? stack->totalHeightForWidth(width)
                                                  : stack->totalSizeHint().height();
    // A column that fits is centred, in the margins if need be; one that does not scrolls between
    // its margins.
    const bool fits = height <= room.height();
    m_lead->setFixedHeight(fits ? (room.height() - height) / 2 : margin);
    m_trail->setFixedHeight(fits ? 0 : margin);
}

bool SignInPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        recentre();
    return QWidget::eventFilter(watched, event);
}

SignInStep *SignInPage::stepWidget(SignInFlow::Step step) const
{
    switch (step) {
    case SignInFlow::Step::Email:
        break;
    case SignInFlow::Step::Code:
        return m_code;
    case SignInFlow::Step::Profile:
        return m_profile;
    }
    return m_email;
}

namespace {

// The line under the title of each step.
QString subtitle(const L10n &l10n, const SignInFlow &flow)
{
    const QString address = flow.email().trimmed();
    switch (flow.step()) {
    case SignInFlow::Step::Email:
        break;
    case SignInFlow::Step::Code:
        if (!flow.hasLinkTicket())
            return l10n.weSentACodeTo() + address;
        return l10n.accountExistsLinkDiscord(address);
    case SignInFlow::Step::Profile:
        return l10n.onlyToCheckYourAge();
    }
    return l10n.noPasswordWeEmailYou();
}

} // namespace

void SignInPage::refresh()
{
    const L10n &l10n = L10n::of();
    const SignInFlow::Step step = m_flow->step();
    m_title->setText(step == SignInFlow::Step::Profile
                         ? l10n.whatShouldWeCallYou()
                         : l10n.signInToTarvolin());
    m_subtitle->setText(subtitle(l10n, *m_flow));
    SignInStep *shown = stepWidget(step);
    const bool moved = shown != m_shown;
    if (moved) {
        if (m_shown)
            m_shown->hide();
        m_shown = shown;
    }
    shown->refresh();
    shown->show();
    // The column is centred for each step and then stays put: a line that comes and goes under
    // a field (an error, a note) grows it downwards.
    if (moved)
        recentre();
    if (moved && isVisible())
        shown->focusFirst();
}

void SignInPage::restyle()
{
    // Restyling sets child palettes and fonts, which come back here as change events.
    if (m_restyling)
        return;
    m_restyling = true;
    QPalette muted = m_subtitle->palette();
    muted.setColor(QPalette::WindowText, TarvolinTheme::paletteOf(this).textMuted);
    m_subtitle->setPalette(muted);
    m_title->restyle();
    m_email->restyle();
    m_code->restyle();
    m_profile->restyle();
    m_restyling = false;
}

void SignInPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
        restyle();
        break;
    default:
        break;
    }
}

void SignInPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_shown->focusFirst();
}

} // namespace tarvolin
