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

void ReportBadHandle(const char* call, HGLOBAL mem) {
  std::fprintf(stderr, "mossgrove: %s: no memory block with handle %u\n", call, static_cast<unsigned>(mem));
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) {
  if ((flags & GMEM_MOVEABLE) == 0 || (flags & ~GHND) != 0) {
    platform::Unsupported("GlobalAlloc flags", flags);
    return 0;
  }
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
  auto& b = TheBlocks();
  std::lock_guard guard(b.lock);
  auto it = b.live.find(mem);
  if (it == b.live.end()) {
    ReportBadHandle("GlobalLock", mem);
    return nullptr;
  }
  if (it->second.size == 0) return nullptr;
  ++it->second.locks;
  return it->second.data.get();
}

BOOL GlobalUnlock(HGLOBAL mem) {
  auto& b = TheBlocks();
  std::lock_guard guard(b.lock);
  auto it = b.live.find(mem);
  if (it == b.live.end()) {
    ReportBadHandle("GlobalUnlock", mem);
    return FALSE;
  }
  if (it->second.locks > 0) --it->second.locks;
  return it->second.locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
  std::unique_ptr<std::byte[]> data;  // freed outside the lock
  auto& b = TheBlocks();
  std::lock_guard guard(b.lock);
  auto it = b.live.find(mem);
  if (it == b.live.end()) {
    ReportBadHandle("GlobalFree", mem);
    return mem;
  }
  data = std::move(it->second.data);
  b.live.erase(it);
  return 0;
}

std::size_t GlobalSize(HGLOBAL mem) {
  auto& b = TheBlocks();
  std::lock_guard guard(b.lock);
  auto it = b.live.find(mem);
  return it == b.live.end() ? 0 : it->second.size;
}

namespace platform {

std::size_t LiveGlobalBlocks() {
  auto& b = TheBlocks();
  std::lock_guard guard(b.lock);
  return b.live.size();
}

}  // namespace platform

