/* The tables through which the lower layers reach the network and the
 * windows, filled before any test runs as start-up fills them: these tests
 * drive the program with its windows. */
#include <gtest/gtest.h>

#include "core/prefs.h"
#include "document/serve.h"
#include "media/serve.h"
#include "net/serve.h"
#include "shell/serve.h"

namespace {
const int gServed = (NET_ServeLowerLayers(), MEDIA_ServeLowerLayers(), DOC_ServeLowerLayers(),
                     SHELL_ServeLowerLayers(), 1);

TEST(ServeLayersTest, TheSettingsDefaultsHoldTheButtonBarsButtons)
{
    PREF_SetDefaults();
    EXPECT_EQ(1, gPrefs.Show_Toolbar);
    EXPECT_EQ(24, gPrefs.buttonSize);
    EXPECT_EQ(13, gPrefs.buttonCount);
    EXPECT_NE(nullptr, gPrefs.buttons);
}
}  // namespace
