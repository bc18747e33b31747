#include <AI/Planner/GOAPlannerSystem.h>

#include <AI/Planner/GOAPlanner.h>

#include <Velmor/Entity/Entity.h>

VELMOR_REGISTER_SYSTEM(GOAPlannerSystem, true);

GOAPlannerSystem::GOAPlannerSystem(Velmor::ECS::World* world) : FilterSystem(world, 0)
{
  filter_.All<GOAPlanner>();
}

void GOAPlannerSystem::Process(Velmor::ECS::Entity* entity)
{
  std::vector<StepFunction>& plan = entity->GetComponent<GOAPlanner>()->GetPlan();
  if (plan.empty())
    return;
  // Called in place, so a step may keep state of its own between frames. A step without a
  // function has nothing to do, so it is finished at once
  const StepFunction& step = plan.back();
  if (!step || step(entity))
    plan.pop_back();
}
