#include "platform/host/sdl/x11_shared_image.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>

namespace host {

struct X11SharedImage::Impl {
  Display* display = nullptr;  // SDL's connection
  ::Window window = 0;
  GC gc = nullptr;
  XImage* image = nullptr;
  XShmSegmentInfo segment{};
  bool attached = false;
  int completionType = 0;
  int outstanding = 0;  // puts whose completion has not come yet
  bool watching = false;
  int systemEventsBefore = SDL_DISABLE;

  static int NoteCompletion(void* user, SDL_Event* event);

  ~Impl() {
    if (watching) {
      SDL_DelEventWatch(NoteCompletion, this);
      SDL_EventState(SDL_SYSWMEVENT, systemEventsBefore);
    }
    if (attached) {
      XShmDetach(display, &segment);
      XSync(display, False);
    }
    if (image) {
      image->data = nullptr;  // the segment's, not Xlib's to free
      XDestroyImage(image);
    }
    if (segment.shmaddr) shmdt(segment.shmaddr);
    if (gc) XFreeGC(display, gc);
  }
};

// The completion of a put comes as an X event on SDL's connection, which
// SDL's event pump reads every frame anyway: SDL hands it on as a system
// event, seen here as it is queued (the host's event loop then drops it).
int X11SharedImage::Impl::NoteCompletion(void* user, SDL_Event* event) {
  if (event->type != SDL_SYSWMEVENT || !event->syswm.msg || event->syswm.msg->subsystem != SDL_SYSWM_X11) return 1;
  auto* self = static_cast<Impl*>(user);
  const XEvent& x = event->syswm.msg->msg.x11.event;
  if (x.type == self->completionType && reinterpret_cast<const XShmCompletionEvent&>(x).drawable == self->window &&
      self->outstanding > 0)
    --self->outstanding;
  return 1;
}

namespace {

// Attaching a segment fails on a server that cannot reach our memory; the
// failure comes as a protocol error, caught here rather than by the default
// handler, which would end the program.
bool attachFailed = false;
int NoteAttachFailure(Display*, XErrorEvent*) {
  attachFailed = true;
  return 0;
}

// A server on this machine, reached through a local socket.
bool LocalServer(const char* name) {
  return name && (name[0] == ':' || std::strncmp(name, "unix:", 5) == 0);
}

// The window's visual may be direct colour (SDL picks one for its gamma
// ramps, kept at identity): its pixels are laid out as true colour's.
bool WidenedLayout(const XImage& image, const Visual& visual) {
  return (visual.c_class == TrueColor || visual.c_class == DirectColor) && visual.red_mask == 0xFF0000 &&
         visual.green_mask == 0xFF00 && visual.blue_mask == 0xFF && image.bits_per_pixel == 32 &&
         image.byte_order == LSBFirst;
}

}  // namespace

std::unique_ptr<X11SharedImage> X11SharedImage::ForWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  if (!LocalServer(XDisplayString(info.info.x11.display))) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->display = info.info.x11.display;
  if (!XShmQueryExtension(impl->display)) return nullptr;
  impl->window = info.info.x11.window;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(impl->display, impl->window, &attributes) || !attributes.visual ||
      attributes.depth != 24 || attributes.width <= 0 || attributes.height <= 0)
    return nullptr;
  impl->image = XShmCreateImage(impl->display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap,
                                nullptr, &impl->segment, static_cast<unsigned>(attributes.width),
                                static_cast<unsigned>(attributes.height));
  if (!impl->image || !WidenedLayout(*impl->image, *attributes.visual)) return nullptr;
  const size_t bytes = static_cast<size_t>(impl->image->bytes_per_line) * static_cast<size_t>(impl->image->height);
  impl->segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (impl->segment.shmid < 0) return nullptr;
  void* at = shmat(impl->segment.shmid, nullptr, 0);
  if (at == reinterpret_cast<void*>(-1)) {
    shmctl(impl->segment.shmid, IPC_RMID, nullptr);
    return nullptr;
  }
  impl->segment.shmaddr = impl->image->data = static_cast<char*>(at);
  impl->segment.readOnly = False;
  attachFailed = false;
  XErrorHandler before = XSetErrorHandler(NoteAttachFailure);
  const bool asked = XShmAttach(impl->display, &impl->segment);
  XSync(impl->display, False);
  XSetErrorHandler(before);
  // Marked for removal now: it goes once both sides have let go of it.
  shmctl(impl->segment.shmid, IPC_RMID, nullptr);
  if (!asked || attachFailed) return nullptr;
  impl->attached = true;
  impl->gc = XCreateGC(impl->display, impl->window, 0, nullptr);
  if (!impl->gc) return nullptr;
  impl->completionType = XShmGetEventBase(impl->display) + ShmCompletion;
  impl->systemEventsBefore = SDL_EventState(SDL_SYSWMEVENT, SDL_QUERY);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SDL_AddEventWatch(Impl::NoteCompletion, impl.get());
  impl->watching = true;
  std::memset(impl->image->data, 0, bytes);
  return std::unique_ptr<X11SharedImage>(new X11SharedImage(std::move(impl)));
}

X11SharedImage::X11SharedImage(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
X11SharedImage::~X11SharedImage() = default;

uint8_t* X11SharedImage::Pixels() const { return reinterpret_cast<uint8_t*>(impl_->image->data); }
int X11SharedImage::Pitch() const { return impl_->image->bytes_per_line; }
int X11SharedImage::Width() const { return impl_->image->width; }
int X11SharedImage::Height() const { return impl_->image->height; }

void X11SharedImage::WaitUntilRead() {
  // Usually SDL's event pump has read the answer by the next frame. Should it
  // not come within a while (a server that stopped answering), a torn frame
  // is better than a hung game.
  constexpr uint32_t kLongestWaitMs = 100;
  Impl& s = *impl_;
  const uint32_t start = SDL_GetTicks();
  while (s.outstanding > 0) {
    SDL_PumpEvents();
    if (s.outstanding == 0) return;
    if (SDL_GetTicks() - start >= kLongestWaitMs) {
      s.outstanding = 0;
      return;
    }
    pollfd wait{ConnectionNumber(s.display), POLLIN, 0};
    poll(&wait, 1, 1);
  }
}

void X11SharedImage::Put(const SDL_Rect* rects, int count) {
  Impl& s = *impl_;
  const SDL_Rect whole{0, 0, s.image->width, s.image->height};
  if (!rects) {
    rects = &whole;
    count = 1;
  }
  // Only the last put asks for a completion: the server reads them in order.
  int last = -1;
  for (int i = 0; i < count; ++i)
    if (SDL_HasIntersection(&rects[i], &whole)) last = i;
  for (int i = 0; i <= last; ++i) {
    SDL_Rect r;
    if (!SDL_IntersectRect(&rects[i], &whole, &r)) continue;
    XShmPutImage(s.display, s.window, s.gc, s.image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
                 static_cast<unsigned>(r.h), i == last ? True : False);
  }
  if (last < 0) return;
  ++s.outstanding;
  XFlush(s.display);
}

}  // namespace host
