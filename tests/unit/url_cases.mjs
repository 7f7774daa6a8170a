// Generates tests/data/url_cases.json, the project's own table of expected
// URL parser results, from Node's global URL.
//
//   node tests/unit/url_cases.mjs            # rewrites tests/data/url_cases.json
//   node tests/unit/url_cases.mjs --stdout   # prints it instead
//
// Node is a convenience, not the reference: the reference is the URL
// Standard, whose own cases (tests/data/wpt/urltestdata.json) the parser
// passes in tests/unit/url_standard_test.cpp. Where Node's answer is not the
// standard's, the row comes from CORRECTIONS below instead, and the script
// says when Node has come to agree (the correction can then go).
//
// Each case is [input] or [input, base]. A base must parse by itself. The
// output lists, per case, either "failure": true or the URL's href, origin,
// protocol, username, password, hostname, port, pathname, search and hash.
// Regenerate with Node 20 or later after adding cases.
import { writeFileSync } from 'node:fs';

const APP = 'https://app.test/dir/page?x=1#top';
const CRED = 'https://u:p@app.test:8443/dir/page?x=1#top';
const FILE = 'file:///home/u/docs/a.txt';

const cases = [
  // Case and percent-encoding in host, path, query and fragment.
  ['HTTP://EXAMPLE.COM/Path?Q=1#F'],
  ['https://ex%41mple.com/'],
  ['https://Ｅｘａｍｐｌｅ.com/'],
  ['https://example.com/a b/%7e/%7E?q=a b&x=\'"<>`#f g`"<>'],
  ['https://example.com/^`{}|[]?^`{}|[]#^`{}|[]'],
  ['https://example.com/ü?ü#ü'],
  ['https://example.com/%zz/%2/%'],
  ['https://example.com/\u0000\u0007\u007f'],
  ['sc://host/ü?\'"#x y'],
  ['https://example.com?'],
  ['https://example.com#'],
  ['https://example.com/?#'],

  // Ports.
  ['http://a.com:80/'],
  ['https://a.com:443/'],
  ['https://a.com:80/'],
  ['http://a.com:443/'],
  ['ws://a.com:80/x'],
  ['wss://a.com:443/x'],
  ['WSS://A.COM:444'],
  ['ftp://a.com:21/'],
  ['http://a.com:0/'],
  ['http://a.com:65535/'],
  ['http://a.com:65536/'],
  ['http://a.com:99999999999999999999/'],
  ['http://a.com:08080/'],
  ['http://a.com:000080/'],
  ['http://a.com:/'],
  ['http://a.com:8a/'],
  ['http://a.com:-1/'],
  ['http://a.com: 80/'],
  ['sc://a.com:80/'],
  ['sc://a.com:/'],
  ['sc://:8080/'],
  ['http://:80/'],

  // Backslashes and missing slashes in special URLs.
  ['https:\\\\example.com\\a\\b'],
  ['https://example.com\\a\\b?c\\d#e\\f'],
  ['sc://example.com\\a\\b'],
  ['https:example.com/x'],
  ['https:/example.com/x'],
  ['https:///example.com/x'],
  ['http:'],
  ['http://'],
  ['http:///'],
  ['https://?x'],
  ['https://#x'],

  // Relative references.
  ['\\\\evil.example\\p', APP],
  ['//other.host/p', APP],
  ['\\/other.host/p', APP],
  ['?q=1', APP],
  ['#frag', APP],
  ['', APP],
  ['../x', APP],
  ['./y', APP],
  ['x/../../..', APP],
  ['/abs?z', APP],
  ['https:rel', APP],
  ['http:other/x', APP],
  ['HTTPS://UPPER.test/', APP],
  ['?q=1', CRED],
  ['#f', CRED],
  ['other', CRED],
  ['//h2/x', CRED],
  ['/x', CRED],
  ['x', 'sc://h/a/b'],
  ['../../../x', 'sc://h/a/b'],
  ['#f', 'mailto:x@y.test'],
  ['?q', 'mailto:x@y.test'],
  ['z', 'mailto:x@y.test'],
  ['z', 'sc:/a/b'],
  ['example.com'],
  ['/just/a/path'],

  // IPv4 forms.
  ['http://127.0.0.1/'],
  ['http://0x7f.1/'],
  ['http://127.1/'],
  ['http://2130706433/'],
  ['http://0177.0.0.1/'],
  ['http://0x7f000001/'],
  ['http://0X7F.0.0.1/'],
  ['http://4294967295/'],
  ['http://4294967296/'],
  ['http://0x100.0.0.0/'],
  ['http://256.0.0.0/'],
  ['http://1.256/'],
  ['http://1.16777215/'],
  ['http://1.16777216/'],
  ['http://1.2.65536/'],
  ['http://1.2.3.4.5/'],
  ['http://1.2.3.4./'],
  ['http://1.2.3.4../'],
  ['http://1.2.3.09/'],
  ['http://09.1.1.1/'],
  ['http://0x/'],
  ['http://0x.0x.0/'],
  ['http://00000000000000000000001/'],
  ['http://0xffffffffffffffffffffffff/'],
  ['http://%30x7f.1/'],
  ['http://example.0x1/'],
  ['http://example.1/'],
  ['http://1.example/'],
  ['http://1.2.3.4.example/'],
  ['http://0..0x300/'],
  ['http://192.168.0.257/'],
  ['http://1.2.3.4:8080/'],
  ['sc://0x7f.1/'],

  // IPv6 forms.
  ['http://[::1]/'],
  ['http://[0:0:0:0:0:0:0:1]/'],
  ['http://[2001:DB8::1]/'],
  ['http://[2001:db8:0:0:1:0:0:1]/'],
  ['http://[0:1:0:0:1:0:0:0]/'],
  ['http://[1:0:2:0:3:0:4:0]/'],
  ['http://[1:2:3:4:5:6:7::]/'],
  ['http://[::]/'],
  ['http://[1::]/'],
  ['http://[0001:0002::0a]/'],
  ['http://[::ffff:192.168.0.1]/'],
  ['http://[::127.0.0.1]/'],
  ['http://[1:2:3:4:5:6:1.2.3.4]/'],
  ['http://[::1]:8080/'],
  ['https://[::1]:443/'],
  ['http://[1::2::3]/'],
  ['http://[::1/'],
  ['http://[:1]/'],
  ['http://[1:]/'],
  ['http://[1:2:3:4:5:6:7:8:9]/'],
  ['http://[1:2:3:4:5:6:7]/'],
  ['http://[12345::]/'],
  ['http://[::1.2.3]/'],
  ['http://[::1.2.3.256]/'],
  ['http://[::01.2.3.4]/'],
  ['http://[::1.2.3.4.5]/'],
  ['http://[1:2:3:4:5:6:7:1.2.3.4]/'],
  ['http://[g::1]/'],
  ['http://[::1]x/'],
  ['http://[::%31]/'],
  ['http://[]/'],
  ['sc://[::1]/'],
  ['sc://[x]/'],

  // Host code points.
  ['http://exa mple.com/'],
  ['http://exa%20mple.com/'],
  ['http://a<b.com/'],
  ['http://a^b/'],
  ['http://a|b/'],
  ['http://a%25b.com/'],
  ['http://a%zzb.com/'],
  ['http://a%00b.com/'],
  ['http://a\u007fb.com/'],
  ['https://a*b.com/'],
  ['https://a(b){c}.com/'],
  ['http://a_b-c.com/'],
  ['http://a!$&\'+,;=b.com/'],
  ['http://a"b.com/'],
  ['http://a`b.com/'],
  ['sc://a b/'],
  ['sc://a%20b/'],
  ['sc://A.B/'],
  ['sc://a*b/'],
  ['sc://a^b/'],
  ['sc://ü.test/'],
  ['http://example.com./'],
  ['http://.example.com/'],
  ['http://a..b/'],
  ['http://./'],
  ['http://../'],
  ['http://xn--bcher-kva.de/'],
  ['http://XN--BCHER-KVA.de/'],
  ['http://BÜCHER.de/'],
  ['http://faß.de/'],
  ['http://münchen。de/'],
  ['http://日本語.jp/'],
  ['http://xn--zz.com/'],
  ['http://xn--/'],
  ['http://\u00ad/'],
  ['http://a\u00adb.com/'],
  ['http://ex%ef%bc%85.com/'],
  ['http://%ff.com/'],
  ['http://%e4%b8%ad.com/'],
  ['http://ü.example.。/'],
  ['http://ⓐ.com/'],
  ['http://a⒈com/'],
  ['http://\u0301a.com/'],
  ['http://\u200dx.com/'],
  ['http://xn--abc-.com/'],
  ['http://a.xn--.b/'],
  ['http://xn--tda.xn--bcher-kva.de/'],

  // User information.
  ['https://user:pass@example.com/'],
  ['https://user@example.com/'],
  ['https://:pass@example.com/'],
  ['https://@example.com/'],
  ['https://user:@example.com/'],
  ['https://a:b:c@example.com/'],
  ['https://us er:p@ss@example.com/'],
  ['https://%75ser@example.com/'],
  ['https://ü:é@example.com/'],
  ['https://a;b=c[d]e^f|g@example.com/'],
  ['https://user@/x'],
  ['https://user:pass@/x'],
  ['sc://user:pw@host/p'],
  ['sc://user@/p'],

  // Dot segments.
  ['https://a.com/a/./b/../c'],
  ['https://a.com/a/%2e%2E/b'],
  ['https://a.com/a/.%2E/b'],
  ['https://a.com/a/%2E./b'],
  ['https://a.com/a/%2e/b'],
  ['https://a.com/a/b/..'],
  ['https://a.com/a/b/.'],
  ['https://a.com/..'],
  ['https://a.com/../../x'],
  ['https://a.com/a/..b/...'],
  ['https://a.com/a//b'],
  ['https://a.com/a\\..\\b'],
  ['sc://h/a/../b'],
  ['sc:/a/../../b'],
  ['sc:/.//x'],
  ['sc:/..//x'],
  ['sc:/a/..//x'],

  // Leading and trailing C0 controls and spaces; tabs and newlines inside.
  ['  https://a.com/  '],
  ['\u0000\u001fhttps://a.com/\u0001 '],
  ['ht\ttp://a.\nc\rom/p\tq?r\ns#t\tu'],
  ['https://a.com/x\n'],
  ['https://a.com/x\r\n'],
  ['\u00a0https://a.com/'],
  ['https://a.com/\u00a0'],
  ['https://a.com/a b '],

  // file URLs.
  ['file:///home/u/a.txt'],
  ['file://localhost/etc/x'],
  ['file://LOCALHOST/x'],
  ['file://server/share/x'],
  ['file://Server.Example/x'],
  ['file:/x'],
  ['file:x'],
  ['file:'],
  ['file://'],
  ['file:///'],
  ['file:c:/x'],
  ['file:///C|/x'],
  ['file://c:/x'],
  ['file:///a/../../b'],
  ['file://127.0.0.1/x'],
  ['file:///x?q#f'],
  ['FILE:///X'],
  ['file:\\\\server\\x'],
  ['file://[::1]/x'],
  ['file://ho st/x'],
  ['file:///c:/x/../../..'],
  ['b.txt', FILE],
  ['/etc/y', FILE],
  ['//host/z', FILE],
  ['?q', FILE],
  ['#f', FILE],
  ['C|/x', FILE],
  ['..', FILE],
  ['x', 'file:///C:/a/b'],
  ['/x', 'file:///C:/a/b'],
  ['..', 'file:///C:/'],

  // Non-special schemes, opaque paths.
  ['mailto:x@y.com'],
  ['mailto:User@Example.COM?subject=Hi there&body=ü'],
  ['MAILTO:x@y.com'],
  ['tel:+1-555 123'],
  ['about:blank'],
  ['about:blank#x'],
  ['about:srcdoc'],
  ['data:text/plain,hello world'],
  ['data:text/html,<b>x</b>#y z'],
  ['data:,a ?b'],
  ['data:text/plain;base64,SGk='],
  ['blob:https://a.com/0d2e-11'],
  ['blob:https://a.com:8443/x'],
  ['blob:http://[::1]/x'],
  ['blob:null/x'],
  ['blob:file:///x'],
  ['blob:ftp://a.com/x'],
  ['blob:blob:https://a.com/x'],
  ['javascript:alert(1)'],
  ['sc://host:8080/p?q#f'],
  ['sc://host'],
  ['sc:/path'],
  ['sc:'],
  ['sc://'],
  ['sc:///'],
  ['sc://@h/'],
  ['web+app://x'],
  ['a1.b-c+d:x'],
  ['1http://x'],
  ['-x:y'],
  ['x_y:z'],
  ['\u00fcber:x'],

  // ftp and ws.
  ['ftp://ftp.example.com/pub/'],
  ['ftp://user:pw@ftp.example.com:21/x'],
  ['ftp://ftp.example.com:2121/'],
  ['ftp:/x'],
  ['ws://a.com'],
  ['wss://a.com/chat?x'],

  // Where Node is wrong (see CORRECTIONS).
  ['', 's://?'],
  ['#f', 'https://a.com/?'],
  ['s0:/..'],
];

// The standard's answers where Node (20) gives another. Each row is the
// whole expected entry but "input" and "base".
const url = (href, origin, protocol, hostname, pathname, search = '', hash = '') =>
  ({ href, origin, protocol, username: '', password: '', hostname, port: '', pathname, search, hash });
const CORRECTIONS = new Map([
  // '^' is in the path percent-encode set.
  [JSON.stringify(['https://example.com/^`{}|[]?^`{}|[]#^`{}|[]']),
   url('https://example.com/%5E%60%7B%7D|[]?^`{}|[]#^%60{}|[]', 'https://example.com', 'https:', 'example.com',
       '/%5E%60%7B%7D|[]', '?^`{}|[]', '#^%60{}|[]')],
  // An ASCII domain is lowercased, its "xn--" labels kept whether or not they decode.
  [JSON.stringify(['http://xn--zz.com/']), url('http://xn--zz.com/', 'http://xn--zz.com', 'http:', 'xn--zz.com', '/')],
  [JSON.stringify(['http://xn--/']), url('http://xn--/', 'http://xn--', 'http:', 'xn--', '/')],
  [JSON.stringify(['http://a.xn--.b/']), url('http://a.xn--.b/', 'http://a.xn--.b', 'http:', 'a.xn--.b', '/')],
  // A space of an opaque path just before the query or fragment is encoded.
  [JSON.stringify(['data:,a ?b']), url('data:,a%20?b', 'null', 'data:', '', ',a%20', '?b')],
  // An empty query of the base is kept (Node drops it).
  [JSON.stringify(['', 's://?']), url('s://?', 'null', 's:', '', '')],
  [JSON.stringify(['#f', 'https://a.com/?']), url('https://a.com/?#f', 'https://a.com', 'https:', 'a.com', '/', '', '#f')],
  // ".." at the end of a path leaves the empty segment (Node drops it).
  [JSON.stringify(['s0:/..']), url('s0:/', 'null', 's0:', '', '/')],
]);

const KEYS = ['href', 'origin', 'protocol', 'username', 'password', 'hostname', 'port', 'pathname', 'search', 'hash'];

function nodeAnswer(input, base) {
  let parsed;
  try {
    parsed = new URL(input, base);
  } catch {
    return { failure: true };
  }
  return Object.fromEntries(KEYS.map((key) => [key, parsed[key]]));
}

const out = [];
const unused = new Set(CORRECTIONS.keys());
for (const [input, base] of cases) {
  const entry = { input };
  if (base !== undefined) {
    new URL(base); // a base that does not parse is a mistake in this table
    entry.base = base;
  }
  const key = JSON.stringify(base === undefined ? [input] : [input, base]);
  const answer = nodeAnswer(input, base);
  const corrected = CORRECTIONS.get(key);
  unused.delete(key);
  if (corrected && JSON.stringify(corrected) === JSON.stringify(answer)) {
    console.error(`Node now agrees with the standard on ${key}: its correction can go`);
  }
  out.push({ ...entry, ...(corrected ?? answer) });
}
for (const key of unused) console.error(`correction for ${key} matches no case`);

// One case per line keeps the table readable and its diffs small.
const text = '[\n' + out.map((entry) => JSON.stringify(entry)).join(',\n') + '\n]\n';
if (process.argv.includes('--stdout')) {
  process.stdout.write(text);
} else {
  const target = new URL('../data/url_cases.json', import.meta.url);
  writeFileSync(target, text);
  console.log(`wrote ${out.length} cases to ${target.pathname}`);
}
