
    // Step 4, the clipboard keys and the paste fallback, whatever the
    // shortcuts setting says.
    document.addEventListener('keydown', handleClipboardShortcut, true);
    document.addEventListener('keyup', handleClipboardPasteFallback, true);
    document.addEventListener('paste', handlePaste, true);
