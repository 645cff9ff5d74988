/*
 * Lays out the code form and mirrors SignInFlow in it. Edits and clicks go to the flow, and
 * refresh writes the flow's code, error, busy state and cooldown back into the widgets. The
 * constructor sets no labels, so these appear with the first refresh.
 */
#include "ui/sign_in/code_step.h"

#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/sign_in/primary_button.h"
#include "ui/sign_in/sign_in_field.h"
#include "ui/sign_in/sign_in_flow.h"
#include "ui/sign_in/sign_in_metrics.h"
#include "ui/sign_in/text_rules.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

CodeStep::CodeStep(SignInFlow &flow, QWidget *parent)
    : SignInStep(flow, parent), m_code(new SignInField(this)), m_signIn(new PrimaryButton(this)),
      m_otherEmail(new QPushButton(this)), m_resend(new QPushButton(this))
{
    using namespace sign_in_metrics;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_code);
    column->addSpacing(rowGap);
    column->addWidget(m_signIn);
    column->addSpacing(smallGap);
    auto *row = new QHBoxLayout;
    row->addWidget(m_otherEmail);
    row->addStretch();
    row->addWidget(m_resend);
    column->addLayout(row);

    // The previous text is ignored: the rule looks at the edit alone.
    m_code->setRule([](const QString &, const TextEdit &edit) {
        return keepDigits(edit, SignInFlow::kCodeLength);
    });
    // Only a hint for on-screen keyboards; it does not filter hardware keys, so the rule above is
    // still needed.
    m_code->input()->setInputMethodHints(Qt::ImhDigitsOnly);
    connect(m_code, &SignInField::edited, this, [this](const QString &text) { m_flow.setCode(text); });
    connect(m_code, &SignInField::submitted, this, [this] { m_flow.verify(); });
    connect(m_signIn, &QPushButton::clicked, this, [this] { m_flow.verify(); });
    connect(m_otherEmail, &QPushButton::clicked, this, [this] { m_flow.useAnotherEmail(); });
    connect(m_resend, &QPushButton::clicked, this, [this] { m_flow.sendCode(); });
    restyle();
}

void CodeStep::refresh()
{
    const L10n &l10n = L10n::of();
    const bool busy = m_flow.isBusy();
    m_code->setLabel(l10n.codeFromTheEmail());
    m_code->setText(m_flow.code());
    m_code->setNote(m_flow.error().value_or(QString()), SignInField::Tone::Error);
    m_signIn->setLabel(l10n.signIn());
    m_signIn->setBusy(busy);
    m_otherEmail->setText(l10n.useAnotherEmail());
    const int seconds = m_flow.cooldown();
    // A button that turns itself off would leave the focus nowhere: the new code is typed next.
    const bool resendable = !busy && seconds <= 0;
    // Must run before the setEnabled calls below: Qt takes the focus from a widget it disables,
    // and hasFocus() would then be false.
    if ((busy && m_otherEmail->hasFocus()) || (!resendable && m_resend->hasFocus()))
        m_code->setFocus();
    m_otherEmail->setEnabled(!busy);
    // At 5 seconds the number stands between the two texts; from 0 down the plain label returns.
    // While busy, the plain label can show on a button that is still off.
    m_resend->setText(seconds < 1 ? l10n.sendAgain()
                                  : l10n.sendAgainIn()
                                        + QString::number(seconds) + l10n.s());
    m_resend->setEnabled(resendable);
}

void CodeStep::restyle()
{
    using namespace sign_in_metrics;
    m_code->restyle();
    // Starts from the theme font each time, so repeated restyling does not build up. It is set
    // after m_code->restyle(), which makes it the font that stays on the input.
    QFont digits = TarvolinTheme::font(tokens::bodyMedium);
    digits.setPixelSize(codeTextSize);
    digits.setLetterSpacing(QFont::AbsoluteSpacing, codeLetterSpacing);
    m_code->input()->setFont(digits);
}

void CodeStep::focusFirst()
{
    m_code->setFocus();
}

} // namespace tarvolin
