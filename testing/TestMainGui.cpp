#include "platform/framework/RuntimeFolder.h"

#include <QApplication>

#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  // Windows are tested without a display.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  (void)RuntimeFolder::Provide(RuntimeFolder::DefaultFallback());
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
