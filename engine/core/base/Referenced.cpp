#include "engine/core/base/Referenced.h"

namespace TarnEngine {

bool Referenced::ReleaseIfUnused() {
    if (m_refCount != 0) return false;
    delete this;
    return true;
}

Referenced::~Referenced() {
    if (!m_weakBlock) return;
    m_weakBlock->target = nullptr;
    // Weak holders left: the last one of them deletes the block.
    if (m_weakBlock->weakCount == 0) delete m_weakBlock;
    m_weakBlock = nullptr;
}

WeakRefBlock* Referenced::GetWeakBlock() {
    if (!m_weakBlock) {
        m_weakBlock = new WeakRefBlock;
        m_weakBlock->target = this;
    }
    return m_weakBlock;
}

}  // namespace TarnEngine
