// The command switch of a library on the frame: each command to the table's
// handler, or to the shared one when the table leaves the slot empty.
#include "framework/sheet/module.h"

#include "framework/common/fileobj.h"
#include "framework/sheet/handlers.h"

namespace {

MessageSink& sinkSlot() {
  static MessageSink sink = nullptr;
  return sink;
}

bool isWritersCommand(int16_t command) {
  switch (command) {
    case SS_CMD_WRITE_BEGIN:
    case SS_CMD_WRITE_END:
    case SS_CMD_WRITE_NEXT:
    case SS_CMD_OPEN_WRITER:
    case SS_CMD_OUTPUT_NAME: return true;
    default: return false;
  }
}

bool isReadersCommand(int16_t command) {
  switch (command) {
    case SS_CMD_READ_BEGIN:
    case SS_CMD_READ_NEXT:
    case SS_CMD_OPEN_READER:
    case SS_CMD_VALIDATE:
    case SS_CMD_IDENTIFY: return true;
    default: return false;
  }
}

// A command the entry of the other side answers, in a library whose sides
// sit behind separate entries.
bool belongsToOtherSide(SheetSide side, int16_t command) {
  return side == SheetSide::Reader ? isWritersCommand(command) : isReadersCommand(command);
}

int16_t dataCommand(SheetHandler handler, void* context, void* block) {
  if (!context || !block || !handler) return ERR_IO;
  return handler(context, block);
}

int16_t endCommand(SheetHandler handler, void* context, void* block) {
  if (!handler) return 0;
  return context ? handler(context, block) : int16_t{ERR_IO};
}

int16_t openCommand(const SheetModule& m, int16_t command, void* contextArg, intptr_t argument, SizedHandle file) {
  auto** contextOut = static_cast<void**>(contextArg);
  if (!contextOut) return ERR_NO_MEMORY;
  if (command == SS_CMD_OPEN_READER)
    return m.openReader ? m.openReader(contextOut, file) : ssOpenReader(*m.hooks, contextOut, file);
  auto** blockOut = reinterpret_cast<void**>(argument);
  return m.openWriter ? m.openWriter(contextOut, blockOut, file) : ssOpenWriter(*m.hooks, contextOut, blockOut, file);
}

// The writer's file keeps its writes in its buffer: the end of the writing
// sends them out, so a disk that fills there fails the conversion.
int16_t openWriter(const SheetModule& m, void* contextArg, intptr_t argument, SizedHandle file) {
  int16_t opened = openCommand(m, SS_CMD_OPEN_WRITER, contextArg, argument, file);
  if (opened == 0) fileHoldWrites(file);
  return opened;
}

int16_t writeEnd(const SheetModule& m, void* context, void* block) {
  int16_t ended = endCommand(m.writeEnd, context, block);
  SizedHandle file = ended == 0 ? ssContextFile(*m.hooks, context) : 0;
  return file ? fileFlush(file) : ended;
}

int16_t outputName(const SheetModule& m, void* contextArg, SizedHandle file) {
  // A caller asking for a variant's name passes the option word in place of
  // the context.
  auto option = static_cast<int32_t>(reinterpret_cast<intptr_t>(contextArg));
  return ssFileOutputName(file, m.extensionFor ? m.extensionFor(option) : m.extension);
}

int16_t route(const SheetModule& m, int16_t command, void* context, intptr_t argument, void* extra) {
  const SheetHooks& hooks = *m.hooks;
  void* block = reinterpret_cast<void*>(argument);
  SizedHandle file = ssFileOf(extra);
  switch (command) {
    case SS_CMD_READ_BEGIN: return dataCommand(m.readBegin, context, block);
    case SS_CMD_READ_END: return endCommand(m.readEnd, context, block);
    case SS_CMD_WRITE_BEGIN: return dataCommand(m.writeBegin, context, block);
    case SS_CMD_WRITE_END: return writeEnd(m, context, block);
    case SS_CMD_READ_NEXT: return dataCommand(m.readNext, context, block);
    case SS_CMD_WRITE_NEXT: return dataCommand(m.writeNext, context, block);
    case SS_CMD_PROGRESS: return m.progress ? m.progress(context, block) : int16_t{0};
    case SS_CMD_OPEN_READER: return openCommand(m, command, context, argument, file);
    case SS_CMD_OPEN_WRITER: return openWriter(m, context, argument, file);
    case SS_CMD_CLOSE: {
      const auto* result = static_cast<const int32_t*>(extra);
      return m.close ? m.close(context, block, result) : ssClose(hooks, context, block, result);
    }
    case SS_CMD_VALIDATE: return m.validate ? m.validate(file) : ssValidate(hooks, file);
    case SS_CMD_OUTPUT_NAME: return outputName(m, context, file);
    case SS_CMD_SET_OPTION: return m.setOption && context ? m.setOption(context, extra) : int16_t{0};
    case SS_CMD_IDENTIFY:
      return m.identify ? m.identify(file, static_cast<int32_t>(argument)) : ssIdentify(hooks, file);
    case SS_CMD_ALLOCATE:
      return ssAllocate(hooks, static_cast<void**>(context), reinterpret_cast<void**>(argument), file);
    case SS_CMD_SET_MESSAGE_SINK:
      if (!m.keepsNoSink) sinkSlot() = reinterpret_cast<MessageSink>(extra);
      return 0;
    case SS_CMD_QUERY: return m.queryAnswer;
    case SS_CMD_BLOCK_KIND: return m.block;
    default: return 0;
  }
}

}  // namespace

int16_t ssDispatch(const SheetModule& module, SheetSide side, int16_t command, void* context, intptr_t argument,
                   void* extra) noexcept {
  if (module.sidesApart && belongsToOtherSide(side, command)) return 0;
  return ssRunCommand(*module.hooks, command, [&] { return route(module, command, context, argument, extra); });
}

MessageSink ssMessageSink() { return sinkSlot(); }
