// DrawRightPicture and DrawWrongPicture: the picture in the middle of the question area after an
// answer, a smiling or frowning face, a slanted word or an exclamation mark. They draw straight on
// the learning screen, which clears the question area afterwards.
#include "learning/internal/learning_internal.h"
#include "platform/platform.h"
#include "settings/settings.h"
#include "ui/ui.h"

namespace {

constexpr int kFaceX = 300, kFaceY = 257;

// A circle flooded from its centre with its own colour.
void FilledCircle(int centre_x, int centre_y, int radius, int colour) {
  DrawCircle(centre_x, centre_y, radius, colour);
  FloodFill(centre_x, centre_y, colour, colour);
}

// The two faces differ only in the lines across the eyes and in the mouth: three arcs, the middle
// one black, below the nose for the smile and lower but bent the other way for the frown.
void DrawFace(bool smiling) {
  DrawCircle(kFaceX, kFaceY, 31, 9);
  FilledCircle(kFaceX, kFaceY, 30, 14);
  FilledCircle(280, 247, 7, 12);
  if (smiling) DrawLine(278, 247, 283, 247, 8);
  FilledCircle(320, 247, 7, 12);
  if (smiling) DrawLine(317, 247, 322, 247, 8);
  DrawCircle(296, 257, 2, 8);
  DrawCircle(304, 257, 2, 8);
  const int mouth_y = smiling ? 260 : 287;
  const double from_rad = smiling ? 3.64 : 0.5;
  const double to_rad = smiling ? 5.78 : 2.64;
  const int colours[3] = {4, 0, 4};
  for (int i = 0; i < 3; ++i) DrawArc(kFaceX, mouth_y + i, 20, colours[i], from_rad, to_rad);
}

void DrawWord(std::string_view word, int x) {
  int y = 230;
  DrawFontTextSlanted(word, x, y, 15, 0, 14);
}

void DrawExclamationMark() {
  FillRectangle(290, 227, 310, 269, 14);
  FillRectangle(290, 283, 310, 290, 14);
}

}  // namespace

void DrawRightPicture(std::string_view name) {
  MouseHide();
  if (name == kPictureFace)
    DrawFace(true);
  else if (name == kPictureGood)
    DrawWord("Gut !", 268);
  else if (name == kPictureOk)
    DrawWord("OK !", 280);
  MouseShow();
}

void DrawWrongPicture(std::string_view name) {
  MouseHide();
  if (name == kPictureFace)
    DrawFace(false);
  else if (name == kPictureBars)
    DrawExclamationMark();
  else if (name == kPictureOops)
    DrawWord("Uups !", 263);
  MouseShow();
}
