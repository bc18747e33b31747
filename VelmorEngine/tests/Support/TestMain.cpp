#include <Velmor/Testing/Failure.h>

#ifdef VELMOR_TEST_DESKTOP
#include <Velmor/Graphics/Texture2D.h>
#endif

#include <cstdlib>

namespace Velmor::Testing
{
void InstallThrowingFailureHook()
{
  SetFailureHook([](const FailureInfo& info) { throw FailureException(info); });
}
} // namespace Velmor::Testing

int main(int argc, char** argv)
{
  // A message box would wait forever for a user that isn't there
  setenv("VELMOR_NO_CRASH_BOX", "1", 1);
  ::testing::InitGoogleTest(&argc, argv);
  Velmor::Testing::InstallThrowingFailureHook();
#ifdef VELMOR_TEST_DESKTOP
  // Tests read image files without making an application first
  Velmor::Texture2D::SetBackend(&Velmor::DesktopTextureBackend());
#endif
  return RUN_ALL_TESTS();
}
