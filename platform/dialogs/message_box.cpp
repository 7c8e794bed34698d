// Message boxes as dialogs of the stand-in: a caption, an icon by the MB_ICON*
// type, the text wrapped to fit the main window, and a row of buttons by the
// MB_* type, centred on the main client area. The box's loop routes input to
// the box and every other message to its window until a button answers.
#include "platform/dialogs/message_box.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/dialogs/dialog_record.h"
#include "platform/dialogs/dialogs.h"
#include "platform/gdi/gdi.h"

namespace platform {
namespace dialogs {
struct BoxRun {
  UINT type = 0;
  int answer = 0;
  bool done = false;
};
}  // namespace dialogs

namespace {

using dialogs::BoxRun;
using dialogs::Control;
using dialogs::ControlKind;
using dialogs::DialogSpec;

constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 21;
constexpr int kButtonGap = 8;
constexpr int kFontHeight = 12;
constexpr const char* kFontFace = "ＭＳ Ｐゴシック";

struct Button {
  int id;
  const char* label;  // CP932
};

std::vector<Button> ButtonsFor(UINT type) {
  switch (type & 0xF) {
    case MB_OKCANCEL:
      return {{IDOK, "OK"}, {IDCANCEL, "キャンセル"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, "中止"}, {IDRETRY, "再試行"}, {IDIGNORE, "無視"}};
    case MB_YESNOCANCEL:
      return {{IDYES, "はい"}, {IDNO, "いいえ"}, {IDCANCEL, "キャンセル"}};
    case MB_YESNO:
      return {{IDYES, "はい"}, {IDNO, "いいえ"}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, "再試行"}, {IDCANCEL, "キャンセル"}};
    default:
      return {{IDOK, "OK"}};
  }
}

// What Esc and the close box answer: Cancel where the box has it, OK in a
// box with only OK, and nothing (0) in the others.
int CancelAnswer(UINT type) {
  const std::vector<Button> buttons = ButtonsFor(type);
  if (buttons.size() == 1) return buttons.front().id;
  for (const Button& b : buttons)
    if (b.id == IDCANCEL) return IDCANCEL;
  return 0;
}

std::map<HWND, dialogs::BoxRun*>& Runs() { return dialogs::State().boxRuns; }

void Answer(HWND box, int answer) {
  auto it = Runs().find(box);
  if (it == Runs().end() || answer == 0) return;
  it->second->answer = answer;
  it->second->done = true;
}

LRESULT BoxProc(HWND box, UINT msg, WPARAM wParam, LPARAM) {
  auto it = Runs().find(box);
  if (it == Runs().end()) return FALSE;
  const UINT type = it->second->type;
  switch (msg) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_CLOSE:
      Answer(box, CancelAnswer(type));
      return TRUE;
    case WM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      // IDCANCEL is also what Esc sends.
      Answer(box, LOWORD(wParam) == IDCANCEL ? CancelAnswer(type) : LOWORD(wParam));
      return TRUE;
    default:
      return FALSE;
  }
}

SIZE TextSize(HFONT font, const std::string& text, int maxWidth, bool wrap) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  RECT r{0, 0, maxWidth, 0};
  DrawTextA(dc, text.data(), static_cast<int>(text.size()), &r,
            DT_CALCRECT | DT_LEFT | DT_NOPREFIX | (wrap ? DT_WORDBREAK : DT_SINGLELINE));
  SelectObject(dc, old);
  DeleteDC(dc);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

DialogSpec BoxSpec(HWND main, const std::string& text, const std::string& caption, UINT type) {
  int32_t mainWidth = 300, mainHeight = 400;
  RECT area{};
  if (ClientAreaOnScreen(main, &area) && area.right > area.left && area.bottom > area.top) {
    mainWidth = area.right - area.left;
    mainHeight = area.bottom - area.top;
  }
  const int maxClientWidth = std::max(1, mainWidth - 2 * dialogs::kFrame);
  const int maxClientHeight = std::max(1, mainHeight - 2 * dialogs::kFrame - dialogs::kCaption);

  DialogSpec spec;
  spec.caption = caption;
  spec.fontFace = kFontFace;
  spec.fontHeight = kFontHeight;

  const bool icon = (type & 0xF0) != 0;
  const int textLeft = kMargin + (icon ? kIconSize + kMargin : 0);
  HFONT font = dialogs::MakeFont(kFontFace, kFontHeight, false);
  HFONT bold = dialogs::MakeFont(kFontFace, kFontHeight, true);
  const SIZE textSize = TextSize(font, text, std::max(1, maxClientWidth - textLeft - kMargin), true);
  const SIZE captionSize = TextSize(bold, caption, 0, false);
  DeleteObject(font);
  DeleteObject(bold);

  const std::vector<Button> buttons = ButtonsFor(type);
  const int count = static_cast<int>(buttons.size());
  const int rowWidth = count * kButtonWidth + (count - 1) * kButtonGap;
  const int captionNeeds = captionSize.cx + 4 + dialogs::kCloseBoxWidth + 8;
  spec.clientWidth = std::min(
      maxClientWidth, std::max({textLeft + static_cast<int>(textSize.cx) + kMargin, rowWidth + 2 * kMargin, captionNeeds}));
  const int contentHeight = std::max(static_cast<int>(textSize.cy), icon ? kIconSize : 0);
  spec.clientHeight = std::min(maxClientHeight, 3 * kMargin + contentHeight + kButtonHeight);
  spec.x = (mainWidth - (spec.clientWidth + 2 * dialogs::kFrame)) / 2;
  spec.y = (mainHeight - (spec.clientHeight + 2 * dialogs::kFrame + dialogs::kCaption)) / 2;

  if (icon) {
    Control c;
    c.id = -1;
    c.kind = ControlKind::Icon;
    c.style = type & 0xF0;
    const int top = kMargin + (contentHeight - kIconSize) / 2;
    c.rect = RECT{kMargin, top, kMargin + kIconSize, top + kIconSize};
    spec.controls.push_back(std::move(c));
  }
  Control label;
  label.id = -1;
  label.kind = ControlKind::Static;
  label.wrap = true;
  label.text = text;
  const int textTop = kMargin + (contentHeight - textSize.cy) / 2;
  label.rect = RECT{textLeft, textTop, std::max(textLeft + 1, spec.clientWidth - kMargin), textTop + textSize.cy};
  spec.controls.push_back(std::move(label));

  const int defaultIndex = static_cast<int>((type >> 8) & 0xF) < count ? static_cast<int>((type >> 8) & 0xF) : 0;
  const int rowLeft = (spec.clientWidth - rowWidth) / 2, rowTop = spec.clientHeight - kMargin - kButtonHeight;
  for (int i = 0; i < count; ++i) {
    Control b;
    b.id = buttons[static_cast<size_t>(i)].id;
    b.kind = ControlKind::PushButton;
    b.style = WS_TABSTOP | (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    const int left = rowLeft + i * (kButtonWidth + kButtonGap);
    b.rect = RECT{left, rowTop, left + kButtonWidth, rowTop + kButtonHeight};
    b.text = buttons[static_cast<size_t>(i)].label;
    if (i == defaultIndex) spec.focus = static_cast<int>(spec.controls.size());
    spec.controls.push_back(std::move(b));
  }
  spec.closeEnabled = CancelAnswer(type) != 0;
  return spec;
}

bool IsInput(UINT message) {
  return (message >= WM_KEYDOWN && message <= WM_SYSCHAR) || message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN ||
         message == WM_LBUTTONUP || message == WM_SYSCOMMAND;
}

// The modal loop: until the box is answered, input goes to the box and
// everything else to its window. The main window is disabled meanwhile, as
// the platform's owner of a modal box is: its close box does nothing. A quit
// request, or the system's request to end, ends the box unanswered and stays
// queued for the program's own loop, and so does the input behind it.
void RunUntilAnswered(HWND main, HWND box, const BoxRun& run) {
  while (!run.done && !QuitRequested()) {
    MSG m;
    if (!PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      WaitMessage();
      continue;
    }
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (m.message == WM_ENDSESSION) {
      PostMessageA(m.hwnd, m.message, m.wParam, m.lParam);
      break;
    }
    if (m.message == WM_SYSCOMMAND && m.hwnd == main) continue;
    if (!IsDialogMessageA(box, &m)) DispatchMessageA(&m);
  }
}

}  // namespace

HWND ShownMessageBox() { return Runs().empty() ? nullptr : Runs().rbegin()->first; }

void HandleWaitingMessages() {
  MSG m;
  while (!QuitRequested() && PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE)) {
    if (m.message == WM_QUIT || m.message == WM_ENDSESSION || IsInput(m.message)) break;
    PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
    DispatchMessageA(&m);
  }
}

int RunMessageBoxInWindow(HWND main, const std::string& text, const std::string& caption, UINT type,
                          const host::MessageBoxRequest& request) {
  BoxRun run;
  run.type = type;
  HWND box = dialogs::CreateDialogFromSpec(BoxSpec(main, text, caption, type), main, BoxProc, 0);
  if (!box) return 0;
  Runs()[box] = &run;
  ShowWindow(box, SW_SHOW);
  // The box is answered with the mouse too: the cursor shows while it is up.
  host::Current().SetCursorVisible(true);
  const int scripted = host::Current().MessageBoxInWindow(request);
  if (scripted > 0) {
    HandleWaitingMessages();
    run.answer = scripted;
  } else if (scripted == host::Host::kAnswerByInput) {
    RunUntilAnswered(main, box, run);
  }
  Runs().erase(box);
  DestroyWindow(box);
  host::Current().SetCursorVisible(CursorDisplayCount() >= 0);
  return run.answer;
}

}  // namespace platform
