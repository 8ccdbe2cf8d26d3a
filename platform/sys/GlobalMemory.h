#pragma once
// Movable memory blocks: the game's big arrays and the texts the receive thread posts to the main
// window. A handle is an id that is never given out twice, so a stale or twice-freed handle finds no
// block and fails instead of touching freed memory. Thread-safe.

#include <cstddef>

#include "platform/sys/Types.h"

constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// A block of `bytes` bytes (zeroed with GMEM_ZEROINIT), or 0 when there is no memory for it or it is
// larger than platform::kMaxGlobalBlock.
// GMEM_MOVEABLE is required: the game uses no fixed blocks.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
// The block's memory, and one more lock; nullptr for a bad handle or an empty block.
void* GlobalLock(HGLOBAL mem);
// One lock fewer; TRUE while the block is still locked.
BOOL GlobalUnlock(HGLOBAL mem);
// Frees the block (locked or not); 0 on success, the handle itself when it names no block.
HGLOBAL GlobalFree(HGLOBAL mem);
// The block's size in bytes; 0 for a bad handle.
std::size_t GlobalSize(HGLOBAL mem);

namespace platform {

// The largest block; a larger request fails as one there is no memory for.
constexpr std::size_t kMaxGlobalBlock = std::size_t{1} << 30;

// The number of blocks not yet freed (tests check that a run frees what it allocates).
std::size_t LiveGlobalBlocks();

}  // namespace platform
