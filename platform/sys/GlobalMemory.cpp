#include "platform/sys/GlobalMemory.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

#include "platform/sys/Unsupported.h"

namespace {

struct Block {
  std::unique_ptr<std::byte[]> data;
  std::size_t size = 0;
  unsigned locks = 0;
};

struct Blocks {
  std::mutex lock;
  std::unordered_map<HGLOBAL, Block> live;
  HGLOBAL last = 0;
};

Blocks& TheBlocks() {
  static Blocks* blocks = new Blocks;  // never destroyed: the receive thread may free one at exit
  return *blocks;
}

// The block of a handle, with the table locked while `guard` lives; nullptr (reported, unless the call
// only asks) when the handle names no block.
Block* Find(HGLOBAL mem, const char* call, std::unique_lock<std::mutex>* guard) {
  auto& b = TheBlocks();
  *guard = std::unique_lock(b.lock);
  auto it = b.live.find(mem);
  if (it != b.live.end()) return &it->second;
  if (call) std::fprintf(stderr, "mossgrove: %s: no memory block with handle %u\n", call, static_cast<unsigned>(mem));
  return nullptr;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) {
  if ((flags & GMEM_MOVEABLE) == 0 || (flags & ~GHND) != 0) {
    platform::Unsupported("GlobalAlloc flags", flags);
    return 0;
  }
  if (bytes > platform::kMaxGlobalBlock) return 0;
  Block block;
  block.size = bytes;
  if (bytes > 0) {
    block.data.reset(new (std::nothrow) std::byte[bytes]);
    if (!block.data) return 0;
    if (flags & GMEM_ZEROINIT) std::memset(block.data.get(), 0, bytes);
  }
  auto& b = TheBlocks();
  std::lock_guard guard(b.lock);
  HGLOBAL id = b.last;
  do {
    ++id;  // wraps only after four billion blocks; 0 is never a handle
  } while (id == 0 || b.live.count(id));
  b.last = id;
  b.live.emplace(id, std::move(block));
  return id;
}

void* GlobalLock(HGLOBAL mem) {
  std::unique_lock<std::mutex> guard;
  Block* block = Find(mem, "GlobalLock", &guard);
  if (!block || block->size == 0) return nullptr;
  ++block->locks;
  return block->data.get();
}

BOOL GlobalUnlock(HGLOBAL mem) {
  std::unique_lock<std::mutex> guard;
  Block* block = Find(mem, "GlobalUnlock", &guard);
  if (!block) return FALSE;
  if (block->locks > 0) --block->locks;
  return block->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
  std::unique_ptr<std::byte[]> data;  // freed after the table is unlocked
  std::unique_lock<std::mutex> guard;
  Block* block = Find(mem, "GlobalFree", &guard);
  if (!block) return mem;
  data = std::move(block->data);
  TheBlocks().live.erase(mem);
  return 0;
}

std::size_t GlobalSize(HGLOBAL mem) {
  std::unique_lock<std::mutex> guard;
  Block* block = Find(mem, nullptr, &guard);
  return block ? block->size : 0;
}

namespace platform {

std::size_t LiveGlobalBlocks() {
  auto& b = TheBlocks();
  std::lock_guard guard(b.lock);
  return b.live.size();
}

}  // namespace platform

