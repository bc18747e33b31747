#include <Velmor/Entity/Components/Component.h>

#include <array>
#include <deque>

#if defined(__SANITIZE_ADDRESS__)
#define VELMOR_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMOR_POOL_ASAN 1
#endif
#endif

#ifdef VELMOR_POOL_ASAN
#include <sanitizer/asan_interface.h>
#define VELMOR_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define VELMOR_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define VELMOR_POISON(address, size) ((void)(address), (void)(size))
#define VELMOR_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace Velmor::ECS
{
namespace
{
// Blocks are handed out in steps of 16 bytes (the heap's own alignment); larger components than
// the biggest class come from the heap as usual
constexpr std::size_t Granule = 16;
constexpr std::size_t LargestPooled = 512;
constexpr std::size_t ClassCount = LargestPooled / Granule;
constexpr std::size_t SlabBytes = 64 * 1024;

#ifdef VELMOR_POOL_ASAN
// Under AddressSanitizer every block is followed by a poisoned gap, and a freed block waits behind
// this many others before reuse, so overruns and use after destruction are reported as they are
// for heap blocks
constexpr std::size_t Redzone = 16;
constexpr std::size_t Quarantine = 1024;
#else
constexpr std::size_t Redzone = 0;
#endif

struct FreeBlock
{
  FreeBlock* next;
};

struct SizeClass
{
  // Freed blocks, reused last-in first-out (the most recently touched memory first)
  FreeBlock* free = nullptr;
  // The unused end of the newest slab
  char* next = nullptr;
  char* end = nullptr;
#ifdef VELMOR_POOL_ASAN
  std::deque<void*> quarantine;
#endif
};

// Never destroyed: components held by objects with static storage may outlive any static pool
std::array<SizeClass, ClassCount>& classes()
{
  static auto* instance = new std::array<SizeClass, ClassCount>();
  return *instance;
}

std::size_t blockSize(std::size_t classIndex)
{
  return (classIndex + 1) * Granule;
}
} // namespace

void* Component::operator new(std::size_t size)
{
  if (size > LargestPooled)
    return ::operator new(size);
  const std::size_t classIndex = (size - 1) / Granule;
  SizeClass& sizeClass = classes()[classIndex];
#ifdef VELMOR_POOL_ASAN
  if (sizeClass.quarantine.size() > Quarantine)
  {
    void* block = sizeClass.quarantine.front();
    sizeClass.quarantine.pop_front();
    VELMOR_UNPOISON(block, size);
    return block;
  }
#else
  if (FreeBlock* block = sizeClass.free)
  {
    sizeClass.free = block->next;
    return block;
  }
#endif
  const std::size_t stride = blockSize(classIndex) + Redzone;
  if (sizeClass.next == nullptr || static_cast<std::size_t>(sizeClass.end - sizeClass.next) < stride)
  {
    // The rest of a full slab (less than one block) is simply left unused
    auto* slab = static_cast<char*>(::operator new(SlabBytes));
    VELMOR_POISON(slab, SlabBytes);
    sizeClass.next = slab;
    sizeClass.end = slab + SlabBytes;
  }
  void* block = sizeClass.next;
  sizeClass.next += stride;
  VELMOR_UNPOISON(block, size);
  return block;
}

void Component::operator delete(void* block, std::size_t size) noexcept
{
  if (block == nullptr)
    return;
  if (size > LargestPooled)
  {
    ::operator delete(block);
    return;
  }
  const std::size_t classIndex = (size - 1) / Granule;
  SizeClass& sizeClass = classes()[classIndex];
#ifdef VELMOR_POOL_ASAN
  VELMOR_POISON(block, blockSize(classIndex));
  sizeClass.quarantine.push_back(block);
#else
  auto* freed = static_cast<FreeBlock*>(block);
  freed->next = sizeClass.free;
  sizeClass.free = freed;
#endif
}
} // namespace Velmor::ECS
