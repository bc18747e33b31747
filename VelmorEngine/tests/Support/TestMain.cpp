#include <Velmor/Testing/Failure.h>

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
  return RUN_ALL_TESTS();
}
