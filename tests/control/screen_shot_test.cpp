// The headless screen shot of the main menu: a compressed PNG that holds exactly the colours of
// the attributes shown.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/vga.h"
#include "support/dialog_script.h"

using namespace dialog_script;

TEST(ScreenShot, MainMenuIsASmallPngOfTheShownColours) {
  DialogRun run;
  EXPECT_EQ(run.Start(run.Shot("menu.pgm") + run.Shot("menu.png")).exit_status, 3);
  const Pgm attributes = run.Screen("menu.pgm");
  const RgbImage png = ReadPng(run.shots.File("menu.png"));
  ASSERT_EQ(png.width, 640);
  ASSERT_EQ(png.height, 480);
  EXPECT_LT(std::filesystem::file_size(run.shots.File("menu.png")), 50u * 1024u);
  PaletteRestoreDefault();  // the main menu shows the default palette
  int wrong = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (png.At(x, y) != PaletteRgb(attributes.At(x, y))) ++wrong;
  EXPECT_EQ(wrong, 0);
  KeepPng(run.shots.File("menu.png"), "main_menu.png");
}
