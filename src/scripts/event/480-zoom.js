
    // Step 9, the zoom this origin last had, or the configured one. Whatever
    // the shortcuts setting says; a storage the page may not use is logged
    // and the steps go on.
    try {
      setDefaultZoom();
    } catch (e) {
      console.log('[Zorv] Failed to restore zoom:', e);
    }
