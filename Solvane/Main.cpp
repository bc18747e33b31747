#include <App/Solvane.h>
#include <Match/ComponentOrder.h>

#include <Velmor/Application/CrashNotice.h>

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
