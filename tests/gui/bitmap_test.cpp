// Reference counting and loading of CBitmap through the library's module.
#include <gtest/gtest.h>
#include <png.h>

#include "gui/cbitmap.h"
#include "tests/gui/image_fixtures.h"

namespace {

// The fixture images are installed for the scope of the test. liveCount is compared against its
// starting value, so bitmaps alive elsewhere do not matter.
TEST(CBitmap, LoadsFromTheModuleAndLivesUntilTheLastForget) {
  fixtures::ResourceTableBuilder builder;
  fixtures::editor_images::addAll(builder);
  fixtures::ScopedResourceTable scoped(builder.table());
  const int liveBefore = VSTGUI::CBitmap::liveCount();

  // Resource 129 is a strip of 91 frames, each 46 pixels tall.
  auto* knob = new VSTGUI::CBitmap(129);
  EXPECT_EQ(knob->getWidth(), 46);
  EXPECT_EQ(knob->getHeight(), 91 * 46);
  EXPECT_TRUE(knob->hasAlpha());
  EXPECT_EQ(knob->getNbReference(), 1);
  knob->remember();
  knob->remember();
  EXPECT_EQ(knob->getNbReference(), 3);
  // Two forgets after two remembers leave one reference, so the bitmap stays alive; the third
  // forget removes it.
  knob->forget();
  knob->forget();
  EXPECT_EQ(VSTGUI::CBitmap::liveCount(), liveBefore + 1);
  knob->forget();
  EXPECT_EQ(VSTGUI::CBitmap::liveCount(), liveBefore);

  // Resource 128 is a single opaque image.
  auto* background = new VSTGUI::CBitmap(128);
  EXPECT_EQ(background->getWidth(), 780);
  EXPECT_EQ(background->getHeight(), 200);
  EXPECT_FALSE(background->hasAlpha());
  background->forget();
}

TEST(CBitmap, StripHeightsAreFrameCountTimesFrameHeight) {
  fixtures::ResourceTableBuilder builder;
  fixtures::editor_images::addAll(builder);
  fixtures::ScopedResourceTable scoped(builder.table());
  struct Strip {
    int id, width, height;
  };
  // Each expected height is the frame count times the frame height, for example 91 × 80 for
  // resource 130.
  for (const Strip& s : {Strip{129, 46, 91 * 46}, Strip{130, 80, 91 * 80}, Strip{131, 40, 2 * 20},
                         Strip{137, 60, 2 * 20}, Strip{140, 40, 2 * 20}}) {
    SCOPED_TRACE(s.id);
    auto* bitmap = new VSTGUI::CBitmap(s.id);
    EXPECT_EQ(bitmap->getWidth(), s.width);
    EXPECT_EQ(bitmap->getHeight(), s.height);
    bitmap->forget();
  }
}

TEST(CBitmap, MissingResourceIsEmpty) {
  // With no resource table, the bitmap is empty but still counted, so it is released with forget.
  fixtures::ScopedResourceTable scoped(nullptr);
  auto* bitmap = new VSTGUI::CBitmap(128);
  EXPECT_EQ(bitmap->getWidth(), 0);
  EXPECT_EQ(bitmap->getHeight(), 0);
  bitmap->forget();
}

}  // namespace
