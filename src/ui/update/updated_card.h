// UpdatedCard: the floating card shown once after an update, with the first lines of the
// running version's notes and the way to all of them.
#pragma once

#include "state/updates/release_notes.h"

#include <QWidget>

#include <functional>

namespace tarvolin {

class UpdatedCard : public QWidget
{
    Q_OBJECT

public:
    UpdatedCard(const VersionNotes &notes, std::function<void()> open, std::function<void()> close,
                QWidget *parent = nullptr);

    // The text up to and including its first full stop that a space follows; else all of it.
    static QString firstSentence(const QString &text);
};

} // namespace tarvolin
