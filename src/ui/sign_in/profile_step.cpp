/*
 * Builds the form for a new account and keeps it matched to SignInFlow, which holds the values.
 * Each field's edited() signal passes what the user typed to a setter of the flow, and refresh()
 * copies the flow's texts, username verdict, error and busy state back into the widgets. refresh()
 * also supplies the wording, so the constructor only lays out rows, sets input rules and connects
 * signals. Colours are separate: restyle() takes them from the theme and can run without a
 * refresh.
 */
#include "ui/sign_in/profile_step.h"

#include "design_system/graphemes.h"
#include "design_system/theme.h"
#include "l10n/l10n.h"
#include "ui/sign_in/date_mask.h"
#include "ui/sign_in/primary_button.h"
#include "ui/sign_in/sign_in_field.h"
#include "ui/sign_in/sign_in_flow.h"
#include "ui/sign_in/sign_in_metrics.h"
#include "ui/sign_in/sign_in_note.h"
#include "ui/sign_in/text_rules.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvolin {

ProfileStep::ProfileStep(SignInFlow &flow, QWidget *parent)
    : SignInStep(flow, parent), m_confirmed(new SignInNote(this)),
      m_confirmedBox(withGapBelow(m_confirmed, sign_in_metrics::rowGap)),
      m_username(new SignInField(this)), m_displayName(new SignInField(this)),
      m_birthDate(new SignInField(this)), m_error(new QLabel(this)), m_errorBox(new QWidget(this)),
      m_create(new PrimaryButton(this))
{
    using namespace sign_in_metrics;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_confirmedBox);
    column->addWidget(m_username);
    column->addSpacing(rowGap);
    column->addWidget(m_displayName);
    column->addSpacing(rowGap);
    column->addWidget(m_birthDate);
    // The error sits in a box of its own whose top margin is errorGap, so hiding the box removes
    // the gap along with the text.
    auto *errorColumn = new QVBoxLayout(m_errorBox);
    errorColumn->setContentsMargins(0, errorGap, 0, 0);
    m_error->setParent(m_errorBox);
    m_error->setWordWrap(true);
    m_error->setTextFormat(Qt::PlainText);
    errorColumn->addWidget(m_error);
    column->addWidget(m_errorBox);
    column->addSpacing(rowGap);
    column->addWidget(m_create);

    // This rule looks only at the edit and ignores the text before it.
    m_username->setRule([](const QString &, const TextEdit &edit) { return usernameCharacters(edit); });
    // The limit hangs on the line edit itself, not on the field's rule, so it can shorten the text
    // separately; SignInField::onEdited() reads the input again for that reason.
    GraphemeLimit::apply(m_displayName->input(), displayNameLimit);
    m_birthDate->setRule(&DateMask::apply);
    m_birthDate->input()->setInputMethodHints(Qt::ImhDigitsOnly);
    connect(m_username, &SignInField::edited, this,
            [this](const QString &text) { m_flow.setUsername(text); });
    connect(m_displayName, &SignInField::edited, this,
            [this](const QString &text) { m_flow.setDisplayName(text); });
    connect(m_birthDate, &SignInField::edited, this,
            [this](const QString &text) { m_flow.setBirthDate(text); });
    // Return signs up from the birth date only, the last field; the other two leave submitted()
    // unconnected. Return and the button may both fire, but run() ignores a call made while a
    // request is under way.
    connect(m_birthDate, &SignInField::submitted, this, [this] { m_flow.signUp(); });
    connect(m_create, &QPushButton::clicked, this, [this] { m_flow.signUp(); });
    restyle();
}

void ProfileStep::refresh()
{
    const L10n &l10n = L10n::of();
    const auto &confirmed = m_flow.confirmedEmail();
    // An absent address and an empty one both hide the box. The box is toggled rather than the
    // note inside it, so that no gap is left above the username.
    m_confirmedBox->setVisible(confirmed && !confirmed->isEmpty());
    if (confirmed) {
        m_confirmed->setText(l10n.confirmedByDiscord(*confirmed));
    }
    m_username->setLabel(l10n.username());
    // This also runs while the user types, since setUsername() ends in changed(), which makes the
    // page refresh the shown step.
    m_username->setText(m_flow.username());
    showUsernameNote();
    m_displayName->setLabel(l10n.displayName());
    m_displayName->setText(m_flow.displayName());
    m_displayName->setNote(
        l10n.optionalHowPeopleSeeYou(),
        SignInField::Tone::Hint);
    m_birthDate->setLabel(l10n.dateOfBirth());
    m_birthDate->setText(m_flow.birthDate());
    m_birthDate->input()->setPlaceholderText(l10n.ddMMYYYY());
    m_birthDate->setNote(l10n.onlyToCheckYourAge(),
                         SignInField::Tone::Hint);
    m_error->setText(m_flow.error().value_or(QString()));
    // Visibility follows whether an error exists, not its text; without one the label is emptied
    // and the box takes no room.
    m_errorBox->setVisible(m_flow.error().has_value());
    m_create->setLabel(l10n.createAccount());
    m_create->setBusy(m_flow.isBusy());
}

void ProfileStep::showUsernameNote()
{
    const L10n &l10n = L10n::of();
    using Note = SignInFlow::UsernameNote;
    // None covers an empty name, a well-formed one still waiting for its answer, and one whose
    // lookup failed. Typing "a" gives BadFormat at once, while "ab" shows the hint until Free or
    // Taken arrives.
    switch (m_flow.usernameNote()) {
    case Note::None:
        m_username->setNote(l10n.usernameRulesHint(),
                            SignInField::Tone::Hint);
        break;
    case Note::Free:
        m_username->setNote(l10n.usernameIsFree(),
                            SignInField::Tone::Success);
        break;
    case Note::Taken:
        m_username->setNote(l10n.thisUsernameIsTaken(),
                            SignInField::Tone::Error);
        break;
    case Note::BadFormat:
        m_username->setNote(l10n.usernameRules(),
                            SignInField::Tone::Error);
        break;
    }
}

void ProfileStep::restyle()
{
    m_confirmed->restyle();
    for (SignInField *field : {m_username, m_displayName, m_birthDate})
        field->restyle();
    // Starting from the label's present palette changes the text colour alone and keeps its other
    // roles.
    QPalette danger = m_error->palette();
    danger.setColor(QPalette::WindowText, TarvolinTheme::paletteOf(this).danger);
    m_error->setPalette(danger);
}

void ProfileStep::focusFirst()
{
    m_username->setFocus();
}

} // namespace tarvolin
