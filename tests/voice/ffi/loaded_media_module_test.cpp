// The host reaches the media module that the app loaded, and only then.
#include "host/linux/loaded_media_module.h"

#include "host/services/denoiser.h"
#include "voice/media_module.h"

#include <QLibrary>

#include <gtest/gtest.h>

namespace tarvolin {

namespace {

TEST(LoadedMediaModule, TakesTheDenoiserOnceTheAppLoadedIt)
{
    host::Denoiser denoiser;
    QLibrary module(QStringLiteral(TARVOLIN_MEDIA_MODULE_FOLDER "/lib%1.so").arg(QLatin1String(kMediaModule)));
    ASSERT_TRUE(module.load()) << module.errorString().toStdString();
    EXPECT_TRUE(host::installInLoadedMediaModule(denoiser));
    reinterpret_cast<SetCapturePostProcessing>(module.resolve(kSetCapturePostProcessing))(nullptr);
}

} // namespace

} // namespace tarvolin
