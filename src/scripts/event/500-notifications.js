(function (ns) {
  'use strict';

  var commands = ns.commands;

  // The notification and badge bridge: the page's Notification class and
  // navigator.setAppBadge / clearAppBadge reach the desktop through the
  // native commands. Installed at once, not at DOMContentLoaded, so that the
  // page's own feature tests already find it.
  //
  // The desktop does not say which notification was clicked on Linux: a
  // return to the window shortly after a notification raised in the
  // background counts as a click on it. Notifications the user has not seen
  // raise the launcher badge by one each until the next click or key press
  // in the page, unless the page drives the badge itself. A notification
  // whose answer comes after the user came back to the window, clicked or
  // pressed a key is seen already: it is not counted.
  (function installNotificationBridge() {
    var nativeHandle = window.__ZORV_NATIVE__;
    var invoke = nativeHandle && nativeHandle.core && nativeHandle.core.invoke;
    if (typeof invoke !== 'function' || typeof EventTarget !== 'function' || typeof Event !== 'function') {
      return;
    }

    var MAX_TRACKED_NOTIFICATIONS = 200;
    var FOCUS_CLICK_WINDOW_MS = 60000;
    var MAX_BADGE_COUNT = 99999;
    var BADGE_DOT = '\u2022';
    var EVENT_TYPES = ['click', 'close', 'show', 'error'];

    // Taken now, before any script of the page can replace them.
    var random = Math.random;
    var now = Date.now;
    var NativeMap = Map;
    var NativeEvent = Event;
    var defineProperty = Object.defineProperty;

    var permVal = 'granted';
    var pageManagedBadge = false;
    var autoBadgeActive = false;
    var liveNotifications = new NativeMap();
    var notifSeq = 0;
    var pendingFocusClick = null;
    // Counts the returns to the window, clicks and key presses: a
    // notification made at a count that is still current is unread.
    var interactionSeq = 0;

    function call(command, args) {
      try {
        return Promise.resolve(invoke(command, args));
      } catch (e) {
        return Promise.reject(e);
      }
    }

    function ignore() {}

    function withdraw(id) {
      call(commands.CLOSE_NOTIFICATION, { id: id }).catch(function (error) {
        console.warn('[Zorv] Failed to withdraw notification:', error);
      });
    }

    function dispatch(notification, type) {
      notification.dispatchEvent(new NativeEvent(type));
    }

    // Some engines expose EventTarget without a working constructor: a
    // document fragment then stands in for the new object.
    var BaseTarget = EventTarget;
    try {
      new EventTarget();
    } catch (e) {
      BaseTarget = function FragmentTarget() {
        var fragment = document.createDocumentFragment();
        Object.setPrototypeOf(fragment, new.target.prototype);
        return fragment;
      };
      BaseTarget.prototype = Object.create(EventTarget.prototype);
    }

    function documentHasFocus() {
      try {
        return typeof document.hasFocus === 'function' ? Boolean(document.hasFocus()) : false;
      } catch (e) {
        return false;
      }
    }

    function forget(notification) {
      liveNotifications.delete(notification._id);
      if (pendingFocusClick && pendingFocusClick.id === notification._id) {
        pendingFocusClick = null;
      }
    }

    function automaticIncrement() {
      if (pageManagedBadge) return;
      autoBadgeActive = true;
      call(commands.INCREMENT_DOCK_BADGE, {}).catch(ignore);
    }

    function endAutomaticCount() {
      if (pageManagedBadge || !autoBadgeActive) return;
      autoBadgeActive = false;
      call(commands.CLEAR_DOCK_BADGE, {}).catch(ignore);
    }

    function option(options, name, fallback) {
      var value = options[name];
      return value === null || value === undefined ? fallback : value;
    }

    class ZorvNotification extends BaseTarget {
      constructor(title, options) {
        super();
        var o = options === null || options === undefined ? {} : options;
        this.title = title === undefined ? '' : String(title);
        this.body = String(option(o, 'body', ''));
        this.tag = String(option(o, 'tag', ''));
        this.lang = String(option(o, 'lang', ''));
        this.data = option(o, 'data', null);
        this.dir = String(option(o, 'dir', 'auto'));
        this.silent = Boolean(option(o, 'silent', false));
        this.requireInteraction = Boolean(option(o, 'requireInteraction', false));
        var createdAt = now();
        this.timestamp = option(o, 'timestamp', createdAt);
        var icon = o.icon ? String(o.icon) : '';
        if (icon.charAt(0) === '/') icon = window.location.origin + icon;
        this.icon = icon;

        var id = 'zorv-' + (++notifSeq) + '-' + random().toString(36).slice(2, 10);
        defineProperty(this, '_id', { value: id, writable: false, enumerable: false, configurable: false });
        defineProperty(this, '_handlers',
          { value: new NativeMap(), writable: false, enumerable: false, configurable: false });

        // A notification with the same tag replaces the older one, which must
        // stop being a click target.
        if (this.tag !== '') {
          var sameTag = [];
          liveNotifications.forEach(function (live) {
            if (live.tag === this.tag) sameTag.push(live);
          }, this);
          sameTag.forEach(function (live) {
            live.close();
          });
        }
        liveNotifications.set(id, this);
        while (liveNotifications.size > MAX_TRACKED_NOTIFICATIONS) {
          liveNotifications.get(liveNotifications.keys().next().value).close();
        }

        var background = !documentHasFocus();
        var seqAtCreate = interactionSeq;
        var notifSeqAtCreate = notifSeq;
        // Cleared now, not at the reply: replies and the desktop's delivery
        // may complete out of order.
        pendingFocusClick = null;

        var self = this;
        call(commands.SEND_NOTIFICATION, {
          params: { id: id, title: this.title, body: this.body, icon: this.icon, silent: this.silent },
        }).then(function (outcome) {
          if (liveNotifications.get(id) !== self) {
            // Closed or replaced before the desktop had it: withdraw it now.
            withdraw(id);
            return;
          }
          var unread = interactionSeq === seqAtCreate;
          if (outcome && outcome.suppressed) {
            forget(self);
            if (unread && !pageManagedBadge) autoBadgeActive = true;
            return;
          }
          if (unread && notifSeq === notifSeqAtCreate && background && !(outcome && outcome.nativeClick)) {
            pendingFocusClick = { id: id, at: createdAt };
          }
          dispatch(self, 'show');
          if (unread) automaticIncrement();
        }, function () {
          if (liveNotifications.get(id) !== self) return;
          forget(self);
          dispatch(self, 'error');
        });
      }

      close() {
        if (liveNotifications.get(this._id) !== this) return;
        forget(this);
        withdraw(this._id);
        // Notification events are tasks: a close handler that makes another
        // notification with this tag must not run inside a constructor that
        // is still replacing this one.
        var self = this;
        setTimeout(function () {
          dispatch(self, 'close');
        }, 0);
      }

      static requestPermission(callback) {
        if (typeof callback === 'function') callback(permVal);
        return Promise.resolve(permVal);
      }
    }

    EVENT_TYPES.forEach(function (type) {
      defineProperty(ZorvNotification.prototype, 'on' + type, {
        configurable: true,
        enumerable: true,
        get: function () {
          return this._handlers.get(type) || null;
        },
        set: function (handler) {
          var previous = this._handlers.get(type);
          if (previous) this.removeEventListener(type, previous);
          if (typeof handler === 'function') {
            this.addEventListener(type, handler);
            this._handlers.set(type, handler);
          } else {
            this._handlers.delete(type);
          }
        },
      });
    });

    defineProperty(ZorvNotification, 'permission', {
      configurable: true,
      enumerable: true,
      get: function () {
        return permVal;
      },
      set: function (value) {
        permVal = value;
      },
    });

    // A click the native side reports by the notification's id.
    function clickNotification(id) {
      var notification = liveNotifications.get(id);
      if (!notification) return;
      pendingFocusClick = null;
      dispatch(notification, 'click');
    }

    // A return to the window: the one pending notification raised in the
    // background counts as clicked when it is recent enough, and a
    // notification still waiting for its answer is seen. The automatic count
    // stays until the user clicks or presses a key in the page.
    window.addEventListener('focus', function (event) {
      if (event && event.target && event.target !== window) return;
      interactionSeq++;
      var pending = pendingFocusClick;
      pendingFocusClick = null;
      if (pending && now() - pending.at <= FOCUS_CLICK_WINDOW_MS) clickNotification(pending.id);
    });

    // Any click or key press in the page: the user is reading it, so a later
    // return to the window is an application switch, not a notification click.
    function interaction() {
      interactionSeq++;
      pendingFocusClick = null;
      endAutomaticCount();
    }
    document.addEventListener('click', interaction, true);
    document.addEventListener('keydown', interaction, true);

    function normalizeBadgeCount(count) {
      if (typeof count !== 'number' || !isFinite(count)) {
        throw new TypeError('Badge count must be a finite number.');
      }
      var whole = Math.floor(count);
      return whole > 0 ? Math.min(whole, MAX_BADGE_COUNT) : null;
    }

    function badgeCall(command, args) {
      return call(command, args).then(ignore, ignore);
    }

    function setAppBadge(count) {
      if (count === undefined) {
        pageManagedBadge = true;
        autoBadgeActive = false;
        return badgeCall(commands.SET_DOCK_BADGE_LABEL, { label: BADGE_DOT });
      }
      var normalized;
      try {
        normalized = normalizeBadgeCount(count);
      } catch (e) {
        return Promise.reject(e);
      }
      autoBadgeActive = false;
      if (normalized === null) {
        pageManagedBadge = false;
        return badgeCall(commands.CLEAR_DOCK_BADGE, {});
      }
      pageManagedBadge = true;
      return badgeCall(commands.SET_DOCK_BADGE, { count: normalized });
    }

    function clearAppBadge() {
      pageManagedBadge = false;
      autoBadgeActive = false;
      return badgeCall(commands.CLEAR_DOCK_BADGE, {});
    }

    function define(target, name, value) {
      try {
        defineProperty(target, name, { value: value, writable: true, configurable: true });
      } catch (e) {
        // That global stays as the engine had it.
      }
    }

    define(window, 'Notification', ZorvNotification);
    define(window, '__zorvNotificationClick', clickNotification);
    define(navigator, 'setAppBadge', setAppBadge);
    define(navigator, 'clearAppBadge', clearAppBadge);
  })();
})(window.__ZORV_EVENT__);
