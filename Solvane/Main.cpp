#include <App/ComponentOrder.h>
#include <App/Solvane.h>

#include <Velmor/Utilities/Assert.h>

int main(int argc, char** argv)
{
  // First, so a failure anywhere after it tells the player where the report is
  Velmor::RegisterCrashNotice();
  // Before anything uses a component id
  SetComponentOrder();
  {
    Solvane game(argc, argv);
    game.Run();
  }
  return 0;
}
