#include "common/mapped_file.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace ardentix {

namespace {

// The guard's table of live mappings. The handler reads it without locks:
// an entry is filled before its mapping is handed out and emptied before
// the mapping goes away.
struct Slot {
  std::atomic<bool> used{false};
  std::atomic<std::uintptr_t> begin{0};
  std::atomic<std::uintptr_t> end{0};
  std::atomic<bool> shortened{false};
};
constexpr int kSlots = 256;
Slot g_slots[kSlots];

std::mutex g_install_mutex;
struct sigaction g_previous {};
std::uintptr_t g_page_size = 4096;

void OnBusError(int signal, siginfo_t* info, void* context);

// Installs the guard, keeping the handler it replaces; again after someone
// else installed a handler of their own over it.
void InstallGuard() {
  std::lock_guard<std::mutex> lock(g_install_mutex);
  struct sigaction current {};
  if (::sigaction(SIGBUS, nullptr, &current) != 0) return;
  if ((current.sa_flags & SA_SIGINFO) != 0 && current.sa_sigaction == OnBusError) return;
  g_page_size = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  g_previous = current;
  struct sigaction action {};
  action.sa_sigaction = OnBusError;
  sigemptyset(&action.sa_mask);
  // As the error trap's: on the alternate stack when there is one.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
  ::sigaction(SIGBUS, &action, nullptr);
}

// Only async-signal-safe calls here (mmap and sigaction are system calls).
void OnBusError(int signal, siginfo_t* info, void* context) {
  const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (Slot& slot : g_slots) {
    if (!slot.used.load(std::memory_order_acquire)) continue;
    const std::uintptr_t begin = slot.begin.load(std::memory_order_acquire);
    const std::uintptr_t end = slot.end.load(std::memory_order_acquire);
    if (at < begin || at >= end) continue;
    // The file ends before this page now: zero pages from here to the end
    // of the mapping, and the read that faulted is made again.
    const std::uintptr_t page = at & ~(g_page_size - 1);
    void* zeros = ::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (zeros != MAP_FAILED) {
      slot.shortened.store(true, std::memory_order_release);
      return;
    }
    break;
  }
  // Not one of ours: what was there before the guard.
  if ((g_previous.sa_flags & SA_SIGINFO) != 0 && g_previous.sa_sigaction != nullptr) {
    g_previous.sa_sigaction(signal, info, context);
    return;
  }
  if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
    g_previous.sa_handler(signal);
    return;
  }
  // The default action: the faulting read runs again and ends the process.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(SIGBUS, &fallback, nullptr);
}

}  // namespace

std::unique_ptr<MappedFile> MappedFile::Map(int fd, std::size_t size) {
  if (fd < 0 || size == 0) return nullptr;
  InstallGuard();
  int slot = -1;
  for (int i = 0; i < kSlots && slot < 0; ++i) {
    bool expected = false;
    if (g_slots[i].used.compare_exchange_strong(expected, true)) slot = i;
  }
  if (slot < 0) return nullptr;
  const std::size_t page = static_cast<std::size_t>(g_page_size);
  const std::size_t mapped = (size + page - 1) & ~(page - 1);
  void* p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
  if (p == MAP_FAILED) {
    g_slots[slot].used.store(false, std::memory_order_release);
    return nullptr;
  }
  Slot& s = g_slots[slot];
  s.shortened.store(false, std::memory_order_relaxed);
  s.begin.store(reinterpret_cast<std::uintptr_t>(p), std::memory_order_release);
  s.end.store(reinterpret_cast<std::uintptr_t>(p) + mapped, std::memory_order_release);
  return std::unique_ptr<MappedFile>(new MappedFile(static_cast<char*>(p), size, mapped, slot));
}

MappedFile::~MappedFile() {
  Slot& s = g_slots[slot_];
  s.begin.store(0, std::memory_order_release);
  s.end.store(0, std::memory_order_release);
  ::munmap(data_, mapped_);
  s.used.store(false, std::memory_order_release);
}

bool MappedFile::Shortened() const {
  return g_slots[slot_].shortened.load(std::memory_order_acquire);
}

}  // namespace ardentix
