// What the account pages ask of the world around them: picking a picture, saving a file, opening
// the browser and the profile editor. Each has the platform's own form by default (the profile
// editor is another screen's, offered or not); tests and the snapshot tool put theirs in.
#pragma once

#include "ui/common/picture_field.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

class QWidget;

namespace tarvolin {

class PersonActions;

// Writes `bytes` to `path` through a temporary file beside it that takes the name only once it
// is complete: a failed write leaves the old file, or none, and throws Worded.
void writeWhole(const QString &path, const QByteArray &bytes);

struct AccountHooks
{
    // Offers `bytes` under `suggestedName`; the path written, or none when the user cancelled.
    using SaveFile = std::function<QCoro::Task<std::optional<QString>>(
        QWidget *context, QString title, QString suggestedName, QByteArray bytes)>;

    PictureField::Pick pick;
    SaveFile saveFile;
    std::function<void(const QUrl &)> openUrl;
    // The profile editor; none, or one not offered, hides "Edit profile".
    PersonActions *people = nullptr;
    // The chat background section of the appearance page, made under `parent`; none leaves it out.
    std::function<QWidget *(QWidget *parent)> chatBackground;
    std::chrono::milliseconds discordPoll{2000};

    // Fills every hook not given with the platform's own.
    void fillGaps();
    bool offersProfileEditor() const;
};

} // namespace tarvolin
