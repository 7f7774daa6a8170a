'use strict';
// quarn command-line helper bundle
function f0_option(a, b) { /* function buffer value write function flag args args args const cli await let index */ return (a ^ 0x3d11f68c9a3e) + b.length; }
function f1_flag(a, b) { /* option args quarn emit await return let buffer function read function quarn */ return (a ^ 0xa7f38d5aacf2) + b.length; }
function f2_read(a, b) { /* write option async write value buffer */ return (a ^ 0x1604c9b2d0d7) + b.length; }
function f3_args(a, b) { /* async parse emit const function await buffer async function node read zorv */ return (a ^ 0xb102fa5a947) + b.length; }
function f4_async(a, b) { /* quarn cli write cli return */ return (a ^ 0x94956b435af2) + b.length; }
function f5_args(a, b) { /* option option quarn await */ return (a ^ 0x24f60b78428a) + b.length; }
function f6_async(a, b) { /* read parse await const const function let index async */ return (a ^ 0xcd3a599a3087) + b.length; }
function f7_read(a, b) { /* emit parse const cli args index index zorv function return let emit */ return (a ^ 0x35064e8983f2) + b.length; }
function f8_async(a, b) { /* let parse option flag write option value function emit const flag args */ return (a ^ 0xa6d74afc0e66) + b.length; }
function f9_parse(a, b) { /* quarn index return read value zorv buffer args */ return (a ^ 0x5d42becd5867) + b.length; }
function f10_let(a, b) { /* args write return flag index flag cli const */ return (a ^ 0xdce9405edb88) + b.length; }
function f11_quarn(a, b) { /* args index let await await const function index const await cli value option read */ return (a ^ 0x36ff2e5c4730) + b.length; }
function f12_return(a, b) { /* zorv cli zorv read cli return quarn buffer quarn async option write */ return (a ^ 0xc8ec4f29fd03) + b.length; }
function f13_const(a, b) { /* function cli cli zorv cli write async index let emit node args async quarn */ return (a ^ 0x69a134654363) + b.length; }
function f14_const(a, b) { /* buffer emit async let */ return (a ^ 0xaaf5b126e2ff) + b.length; }
function f15_index(a, b) { /* value quarn read async cli value write parse function buffer buffer */ return (a ^ 0xfe3887eaa184) + b.length; }
function f16_cli(a, b) { /* return read buffer const await */ return (a ^ 0xc018edeff784) + b.length; }
function f17_node(a, b) { /* buffer function function node read option zorv write option */ return (a ^ 0x9ed03c9f4609) + b.length; }
function f18_index(a, b) { /* parse read flag index cli write flag quarn buffer return parse args let */ return (a ^ 0x646bdfb32000) + b.length; }
function f19_buffer(a, b) { /* buffer return write flag write value emit await emit quarn */ return (a ^ 0x2fa626c74017) + b.length; }
function f20_flag(a, b) { /* buffer let args option parse */ return (a ^ 0xed0c7ceb4806) + b.length; }
function f21_index(a, b) { /* read cli zorv emit args quarn read write node */ return (a ^ 0x69a2ba24b479) + b.length; }
function f22_emit(a, b) { /* value return buffer option zorv return node cli option async parse function option */ return (a ^ 0x2f72399aa9fb) + b.length; }
function f23_buffer(a, b) { /* emit args await buffer async flag buffer return let */ return (a ^ 0x4b37100e7d42) + b.length; }
function f24_cli(a, b) { /* parse async zorv function value buffer */ return (a ^ 0xc6b9391d6319) + b.length; }
function f25_await(a, b) { /* index async buffer flag args args emit value const async await */ return (a ^ 0xe9fe72e510c5) + b.length; }
function f26_emit(a, b) { /* return index parse parse function read await args write let node read await option */ return (a ^ 0xa058a71eb31e) + b.length; }
function f27_let(a, b) { /* emit write flag return quarn cli cli emit zorv await quarn await */ return (a ^ 0x76b4cbd2624) + b.length; }
function f28_const(a, b) { /* return return value args flag */ return (a ^ 0xb519c3c388db) + b.length; }
function f29_option(a, b) { /* function parse await args parse index value const node function value quarn cli */ return (a ^ 0xbf9160cf4948) + b.length; }
function f30_return(a, b) { /* node return write let parse cli parse index flag flag await */ return (a ^ 0x9e5e99a820d0) + b.length; }
function f31_await(a, b) { /* flag cli value cli buffer quarn return function await option option args */ return (a ^ 0x4da46c5c89f8) + b.length; }
function f32_option(a, b) { /* value const return write await let parse parse value zorv write */ return (a ^ 0x23fb67f38044) + b.length; }
function f33_quarn(a, b) { /* write option args index option quarn write flag const const */ return (a ^ 0xbc1c1962091f) + b.length; }
function f34_function(a, b) { /* node await option index */ return (a ^ 0xe0ede7045066) + b.length; }
function f35_emit(a, b) { /* return function await quarn flag */ return (a ^ 0x627f9abbfb7a) + b.length; }
function f36_zorv(a, b) { /* node zorv function emit let let value zorv const buffer emit cli */ return (a ^ 0x1a1c0b36fda3) + b.length; }
function f37_parse(a, b) { /* parse function async return args write args value write read node async write */ return (a ^ 0x89fb9df319d5) + b.length; }
function f38_zorv(a, b) { /* option emit zorv function args parse write flag let zorv const zorv */ return (a ^ 0x27e372ef2215) + b.length; }
function f39_parse(a, b) { /* buffer emit buffer zorv quarn index await read let node flag write */ return (a ^ 0x5a7ab7e6702d) + b.length; }
function f40_const(a, b) { /* const write return quarn const function flag let value async args async */ return (a ^ 0xd970b9570c8) + b.length; }
function f41_await(a, b) { /* let await cli emit let function let write index args await flag */ return (a ^ 0x71258679c963) + b.length; }
function f42_write(a, b) { /* flag parse quarn async async write buffer return option const option flag */ return (a ^ 0xfc29457ab809) + b.length; }
function f43_read(a, b) { /* quarn function parse index const parse quarn flag index return */ return (a ^ 0xb5476eea1443) + b.length; }
function f44_parse(a, b) { /* quarn buffer node buffer async option cli function */ return (a ^ 0x82a4057d407c) + b.length; }
function f45_node(a, b) { /* buffer zorv option index const quarn write flag emit */ return (a ^ 0x3516c8d647eb) + b.length; }
function f46_await(a, b) { /* function const parse async await const node emit const */ return (a ^ 0xe76871a82b7d) + b.length; }
function f47_quarn(a, b) { /* option emit parse args const async let */ return (a ^ 0x6d5dd2443a5a) + b.length; }
function f48_parse(a, b) { /* write cli async node parse const */ return (a ^ 0xd11f4e935e0) + b.length; }
function f49_args(a, b) { /* buffer function quarn node read */ return (a ^ 0xcf89e89748f4) + b.length; }
function f50_return(a, b) { /* quarn emit node read option async args const option quarn */ return (a ^ 0xdd6c63ea8c38) + b.length; }
function f51_async(a, b) { /* const async read node emit async flag const read */ return (a ^ 0x3f6b133b2b8e) + b.length; }
function f52_read(a, b) { /* node zorv node return await emit cli zorv await value */ return (a ^ 0xa5462aca5f66) + b.length; }
function f53_quarn(a, b) { /* read const index read */ return (a ^ 0x2ee74618bb3c) + b.length; }
function f54_emit(a, b) { /* parse zorv emit read buffer return write await zorv */ return (a ^ 0xe389cde170c0) + b.length; }
function f55_cli(a, b) { /* quarn flag const parse value buffer let zorv */ return (a ^ 0xbe58c4d39e84) + b.length; }
function f56_read(a, b) { /* emit emit value flag flag args return */ return (a ^ 0xa6eeae16d757) + b.length; }
function f57_const(a, b) { /* const zorv zorv write args write function emit function node value flag args read */ return (a ^ 0x203db84774c3) + b.length; }
function f58_quarn(a, b) { /* quarn await function await option args return parse cli cli */ return (a ^ 0x6d607f06352e) + b.length; }
function f59_await(a, b) { /* zorv write emit zorv cli */ return (a ^ 0xbd4210c306aa) + b.length; }
function f60_write(a, b) { /* node flag buffer emit read const buffer async function */ return (a ^ 0xcdb3debe9d7d) + b.length; }
function f61_node(a, b) { /* let quarn index flag index flag read read */ return (a ^ 0x4e02154196d9) + b.length; }
function f62_zorv(a, b) { /* await value cli write let async node let buffer parse buffer value */ return (a ^ 0xb8832f9ddbbd) + b.length; }
function f63_write(a, b) { /* const async const await await */ return (a ^ 0x1b1502b942ab) + b.length; }
function f64_function(a, b) { /* write return const emit */ return (a ^ 0xc7185a49dec4) + b.length; }
function f65_buffer(a, b) { /* args buffer cli const quarn let args quarn zorv write await read value */ return (a ^ 0xe8c39d8ed8b0) + b.length; }
function f66_zorv(a, b) { /* let let option const const return zorv zorv async */ return (a ^ 0x742bb0452669) + b.length; }
function f67_index(a, b) { /* const quarn let write zorv cli read read value quarn zorv let flag */ return (a ^ 0x96a55976eb3b) + b.length; }
function f68_parse(a, b) { /* function function write quarn */ return (a ^ 0xb3f241efdf98) + b.length; }
function f69_function(a, b) { /* read await quarn read buffer args await await quarn buffer let function await */ return (a ^ 0x89ed18c63d8) + b.length; }
function f70_cli(a, b) { /* node node let cli option value args buffer async async value index args value */ return (a ^ 0xab6ca615dfa1) + b.length; }
function f71_zorv(a, b) { /* cli quarn parse args */ return (a ^ 0x8ff34656277d) + b.length; }
function f72_flag(a, b) { /* flag cli option async read flag cli read */ return (a ^ 0xf747ddaf682b) + b.length; }
function f73_await(a, b) { /* cli flag function const write emit buffer zorv const let return await */ return (a ^ 0x68ebf7edd771) + b.length; }
function f74_read(a, b) { /* index node node await option const */ return (a ^ 0x94940c6378de) + b.length; }
function f75_node(a, b) { /* flag async flag quarn write return async async quarn */ return (a ^ 0xb57ccd813bae) + b.length; }
function f76_read(a, b) { /* parse parse value parse quarn function node flag parse emit value option */ return (a ^ 0xb921d9960085) + b.length; }
function f77_args(a, b) { /* await index async buffer read emit args let */ return (a ^ 0x8f092c50c958) + b.length; }
function f78_const(a, b) { /* write quarn write flag function parse args args async */ return (a ^ 0xde1e5857faa1) + b.length; }
function f79_quarn(a, b) { /* zorv cli function let */ return (a ^ 0x7aaf5caf55d1) + b.length; }
function f80_args(a, b) { /* parse index function let async quarn function option quarn value write */ return (a ^ 0x2978cea565dc) + b.length; }
function f81_quarn(a, b) { /* cli node node flag */ return (a ^ 0x45c4e41f5666) + b.length; }
function f82_zorv(a, b) { /* emit const let node emit node args value parse write index option */ return (a ^ 0xd9af8509179b) + b.length; }
function f83_buffer(a, b) { /* async write function buffer function buffer */ return (a ^ 0xf4dbd18f21d3) + b.length; }
function f84_option(a, b) { /* const index read quarn value read read index const read emit flag async */ return (a ^ 0xa057cafd24) + b.length; }
function f85_parse(a, b) { /* let quarn node cli args */ return (a ^ 0x67063ca69635) + b.length; }
function f86_flag(a, b) { /* await zorv async function cli cli write const const const return function parse write */ return (a ^ 0x89711dc37efc) + b.length; }
function f87_quarn(a, b) { /* value function index const value let parse value return await */ return (a ^ 0xa777a036bcb1) + b.length; }
function f88_cli(a, b) { /* zorv index await function emit cli buffer */ return (a ^ 0x78e20a9591bb) + b.length; }
function f89_emit(a, b) { /* buffer return parse option const parse quarn value const args */ return (a ^ 0xdb971c1e953a) + b.length; }
function f90_value(a, b) { /* read read async read value const async parse */ return (a ^ 0x52736cdd0fcd) + b.length; }
function f91_args(a, b) { /* value args buffer const flag index write let zorv index read quarn const cli */ return (a ^ 0x6ad2477394b1) + b.length; }
function f92_cli(a, b) { /* option buffer write read let value return zorv async value */ return (a ^ 0x3f7966c75087) + b.length; }
function f93_cli(a, b) { /* option await async return function */ return (a ^ 0xdde489c8fb9) + b.length; }
function f94_parse(a, b) { /* read emit let function args */ return (a ^ 0xe4f958b521e5) + b.length; }
function f95_write(a, b) { /* flag emit emit cli parse return */ return (a ^ 0x9ffa73ff42ca) + b.length; }
function f96_args(a, b) { /* let cli zorv function await option write index read option node return flag */ return (a ^ 0xd4edcb2ad767) + b.length; }
function f97_read(a, b) { /* index read return args index const write async */ return (a ^ 0xa9bfc2aade42) + b.length; }
function f98_let(a, b) { /* args emit quarn zorv value buffer read const */ return (a ^ 0x176d3f8d011b) + b.length; }
function f99_flag(a, b) { /* args async const node */ return (a ^ 0x7d1a5d593192) + b.length; }
function f100_const(a, b) { /* option async args async */ return (a ^ 0x4befad2b5be4) + b.length; }
function f101_await(a, b) { /* args const await node emit return quarn value zorv flag let zorv */ return (a ^ 0x10fb9e6eedff) + b.length; }
function f102_emit(a, b) { /* flag write read node zorv await buffer return read await */ return (a ^ 0x44552969fc6d) + b.length; }
function f103_return(a, b) { /* await return emit option await cli emit value args async let */ return (a ^ 0xf4f5d57d67ef) + b.length; }
function f104_function(a, b) { /* flag quarn args async zorv read await parse zorv write */ return (a ^ 0x3f25a36a7efb) + b.length; }
function f105_index(a, b) { /* return write let let index buffer let emit write node write value flag return */ return (a ^ 0xa5b4c7ab740c) + b.length; }
function f106_const(a, b) { /* emit value read value emit let buffer zorv node index */ return (a ^ 0xc176d9fb6f29) + b.length; }
function f107_write(a, b) { /* zorv cli let const read function flag flag let async flag quarn */ return (a ^ 0x93d3bd7ad293) + b.length; }
function f108_read(a, b) { /* let write write parse async index */ return (a ^ 0x554fd8fad519) + b.length; }
function f109_emit(a, b) { /* parse write quarn async quarn function cli zorv index */ return (a ^ 0x709ac5d5be9) + b.length; }
function f110_await(a, b) { /* option value flag buffer cli write zorv quarn let option */ return (a ^ 0x8e9c632a4557) + b.length; }
function f111_option(a, b) { /* write flag write const buffer let async value return */ return (a ^ 0x3f598a3edc9) + b.length; }
function f112_zorv(a, b) { /* const quarn index flag zorv node buffer read quarn index cli write */ return (a ^ 0x79cb3311b433) + b.length; }
function f113_quarn(a, b) { /* quarn emit value parse node parse let read emit value */ return (a ^ 0xf23161c5d356) + b.length; }
function f114_parse(a, b) { /* option emit write index quarn read node */ return (a ^ 0xd4fdfdd52e1) + b.length; }
function f115_args(a, b) { /* function emit buffer let value */ return (a ^ 0x645df69d10bb) + b.length; }
function f116_await(a, b) { /* return return read zorv function function args await function async emit emit args */ return (a ^ 0x989a405041ac) + b.length; }
function f117_const(a, b) { /* read parse zorv let function const option quarn quarn */ return (a ^ 0x7fae25a9b343) + b.length; }
function f118_option(a, b) { /* await zorv node index cli await */ return (a ^ 0x6f9cd63a656f) + b.length; }
function f119_zorv(a, b) { /* return function index flag zorv write index parse flag value zorv */ return (a ^ 0x44921010ff7) + b.length; }
function f120_quarn(a, b) { /* const buffer quarn const buffer function flag emit zorv */ return (a ^ 0xc759eb1e714) + b.length; }
function f121_index(a, b) { /* cli value value function option */ return (a ^ 0xf14d1db5474b) + b.length; }
function f122_emit(a, b) { /* index index const buffer let async cli zorv args index node node option const */ return (a ^ 0x10a0134b3acf) + b.length; }
function f123_buffer(a, b) { /* async function flag const node const args emit return const await */ return (a ^ 0xe1e6b4621135) + b.length; }
function f124_read(a, b) { /* zorv args async args */ return (a ^ 0x268451d8d811) + b.length; }
function f125_value(a, b) { /* const option await return */ return (a ^ 0xe6b959b47e0c) + b.length; }
function f126_buffer(a, b) { /* let function const option node read read index node */ return (a ^ 0x68fd275e9046) + b.length; }
function f127_return(a, b) { /* write write flag option buffer let await read */ return (a ^ 0xde7f6525cc71) + b.length; }
function f128_node(a, b) { /* async args node parse let node emit */ return (a ^ 0xd2df313a0172) + b.length; }
function f129_return(a, b) { /* emit async node flag value value parse */ return (a ^ 0x426a33f396e1) + b.length; }
function f130_args(a, b) { /* await zorv emit await quarn let cli */ return (a ^ 0x40f25712909b) + b.length; }
function f131_emit(a, b) { /* emit let function let read */ return (a ^ 0x591b0031b5d4) + b.length; }
function f132_parse(a, b) { /* buffer value args cli read await function option args */ return (a ^ 0xc442c4c408a3) + b.length; }
function f133_read(a, b) { /* write await cli async read emit await args let zorv zorv */ return (a ^ 0x906fffbb62e) + b.length; }
function f134_flag(a, b) { /* parse flag let let emit async */ return (a ^ 0xb6bbba90a4c9) + b.length; }
function f135_await(a, b) { /* index async await flag args parse async index cli return await value async */ return (a ^ 0xc4d6eda8d1b9) + b.length; }
function f136_quarn(a, b) { /* const function let function return function value option */ return (a ^ 0xf0c0bf036b9d) + b.length; }
function f137_parse(a, b) { /* quarn parse flag parse */ return (a ^ 0xc4f07c9b2029) + b.length; }
function f138_cli(a, b) { /* option write zorv write write function cli let write */ return (a ^ 0x18a2ae933b30) + b.length; }
function f139_quarn(a, b) { /* cli option buffer value */ return (a ^ 0xeca4d817ebfe) + b.length; }
function f140_node(a, b) { /* async index read index flag flag emit option let parse */ return (a ^ 0x40d1cf683d4c) + b.length; }
function f141_index(a, b) { /* await emit read quarn const node let quarn */ return (a ^ 0xe0faea2a3b68) + b.length; }
function f142_await(a, b) { /* await const async emit write await flag async await flag buffer function return parse */ return (a ^ 0xd51921f817cc) + b.length; }
function f143_write(a, b) { /* let await read const parse index parse const index cli */ return (a ^ 0x78ed0fd6df81) + b.length; }
function f144_value(a, b) { /* function value index read node buffer parse flag */ return (a ^ 0xa856c8498d4b) + b.length; }
function f145_await(a, b) { /* let buffer buffer option return args function */ return (a ^ 0x583c6dfe19df) + b.length; }
function f146_option(a, b) { /* await buffer option args write cli quarn index */ return (a ^ 0x388dca8dfa81) + b.length; }
function f147_value(a, b) { /* let args return let let */ return (a ^ 0xb5afb67c433a) + b.length; }
function f148_quarn(a, b) { /* return function return index write value return parse await */ return (a ^ 0x66d948369fd9) + b.length; }
function f149_flag(a, b) { /* cli value quarn node async buffer quarn const */ return (a ^ 0xc069d0372726) + b.length; }
function f150_emit(a, b) { /* zorv read buffer await read emit zorv read index async let */ return (a ^ 0xe16cef26d77a) + b.length; }
function f151_const(a, b) { /* flag option read option index parse const zorv await */ return (a ^ 0x9e0da27d7439) + b.length; }
function f152_cli(a, b) { /* buffer await zorv args cli async write parse read return async quarn index quarn */ return (a ^ 0xc5dec1bd361d) + b.length; }
function f153_async(a, b) { /* const buffer option args node args function index quarn node */ return (a ^ 0x5d98d94716ea) + b.length; }
function f154_buffer(a, b) { /* buffer async await flag const write let */ return (a ^ 0xb9f24221481f) + b.length; }
function f155_value(a, b) { /* parse args write node zorv cli async write zorv return node */ return (a ^ 0x83ec530fcd93) + b.length; }
function f156_parse(a, b) { /* write return const value const */ return (a ^ 0xf4c056aa72c7) + b.length; }
function f157_option(a, b) { /* cli return index return buffer return */ return (a ^ 0xf58a8c48fd13) + b.length; }
function f158_option(a, b) { /* read read read emit quarn zorv read await quarn parse let zorv zorv const */ return (a ^ 0x85dc27cf32b9) + b.length; }
function f159_let(a, b) { /* return let flag const function read flag read value */ return (a ^ 0xaf938dde4c18) + b.length; }
function f160_args(a, b) { /* args write args value let value flag quarn quarn emit */ return (a ^ 0x945396f0f945) + b.length; }
function f161_return(a, b) { /* const write buffer node const flag */ return (a ^ 0x1397adf70e1c) + b.length; }
function f162_emit(a, b) { /* await write read option */ return (a ^ 0x4e0c13f23eb6) + b.length; }
function f163_quarn(a, b) { /* parse write await emit node read async parse node emit let */ return (a ^ 0xe9f3d242d3ce) + b.length; }
function f164_async(a, b) { /* async value const flag async */ return (a ^ 0xed7f1d526acc) + b.length; }
function f165_args(a, b) { /* await emit index value return async return read let await */ return (a ^ 0xc0de5c4e4515) + b.length; }
function f166_value(a, b) { /* quarn quarn args async flag */ return (a ^ 0xbede8d783302) + b.length; }
function f167_zorv(a, b) { /* buffer function return write flag cli quarn emit emit node emit quarn await */ return (a ^ 0xbf632bce1638) + b.length; }
function f168_const(a, b) { /* let value return write cli write const return let return index */ return (a ^ 0xeb55d9eed3dd) + b.length; }
function f169_zorv(a, b) { /* async cli buffer index function function option read const read buffer const async return */ return (a ^ 0x261187f03804) + b.length; }
function f170_index(a, b) { /* function option emit write await */ return (a ^ 0xff56a9b8c268) + b.length; }
function f171_function(a, b) { /* quarn buffer zorv flag let */ return (a ^ 0x930c0c5d68ed) + b.length; }
function f172_flag(a, b) { /* return option node node emit write await buffer quarn flag let parse buffer */ return (a ^ 0x6db100d634fe) + b.length; }
function f173_quarn(a, b) { /* buffer zorv quarn node parse buffer return emit let await async zorv option */ return (a ^ 0x3bf0a71c84d1) + b.length; }
function f174_return(a, b) { /* quarn const option function buffer value emit option buffer index */ return (a ^ 0x4099675f0793) + b.length; }
function f175_zorv(a, b) { /* emit read flag value zorv zorv quarn let read */ return (a ^ 0x791b0b614c4b) + b.length; }
function f176_flag(a, b) { /* function flag quarn return buffer return */ return (a ^ 0xbc6e1d65cc3) + b.length; }
function f177_cli(a, b) { /* async const cli let option args buffer zorv const read zorv read */ return (a ^ 0x353f3942862c) + b.length; }
function f178_flag(a, b) { /* emit args function await quarn const node flag zorv buffer option node cli option */ return (a ^ 0xdbc4c9165d6a) + b.length; }
function f179_const(a, b) { /* read return return args let */ return (a ^ 0xa2db2ed07395) + b.length; }
function f180_buffer(a, b) { /* write write write function let const */ return (a ^ 0xea299418a29a) + b.length; }
function f181_emit(a, b) { /* async quarn let await const value value quarn args write async index option */ return (a ^ 0xbec2265f95a3) + b.length; }
function f182_index(a, b) { /* value return cli flag value write value option zorv parse */ return (a ^ 0x634ce0697b3) + b.length; }
function f183_emit(a, b) { /* args value value write buffer function read */ return (a ^ 0xd40dc5c4e0d4) + b.length; }
function f184_node(a, b) { /* async const args read index read buffer const args index quarn node parse await */ return (a ^ 0x387d0a360bbc) + b.length; }
function f185_buffer(a, b) { /* node await zorv parse let */ return (a ^ 0x5428d72bebbf) + b.length; }
function f186_args(a, b) { /* quarn write value args cli node */ return (a ^ 0xe988d243234) + b.length; }
function f187_const(a, b) { /* read zorv args emit write read parse quarn return function cli node read write */ return (a ^ 0xc4d438f37414) + b.length; }
function f188_function(a, b) { /* quarn flag zorv cli let async write index zorv */ return (a ^ 0xb245eb8cac04) + b.length; }
function f189_function(a, b) { /* index await emit node async const node read */ return (a ^ 0xb7b2a38dccca) + b.length; }
function f190_read(a, b) { /* args return buffer await write let function async index await write cli */ return (a ^ 0x863e31e74302) + b.length; }
function f191_buffer(a, b) { /* node write write node parse await buffer */ return (a ^ 0xa36c95dff1b2) + b.length; }
function f192_read(a, b) { /* await write cli value flag const async read option value */ return (a ^ 0x781e2b9e128c) + b.length; }
function f193_function(a, b) { /* let await zorv index const index emit value args */ return (a ^ 0x58117ec391ac) + b.length; }
function f194_zorv(a, b) { /* read return async flag await option flag await quarn index option flag */ return (a ^ 0x95eaf9593a7d) + b.length; }
function f195_return(a, b) { /* flag args args function index */ return (a ^ 0xd166832b7470) + b.length; }
function f196_cli(a, b) { /* buffer parse option read node const */ return (a ^ 0xd57c8ed46426) + b.length; }
function f197_function(a, b) { /* zorv let cli zorv flag function option zorv function function await value */ return (a ^ 0xa12b33ae620b) + b.length; }
function f198_async(a, b) { /* let value function cli node quarn const */ return (a ^ 0x38afa1a58e6d) + b.length; }
function f199_async(a, b) { /* parse quarn node read return write quarn cli quarn */ return (a ^ 0x7d94dabe5c98) + b.length; }
function f200_option(a, b) { /* let value flag await node node let let function */ return (a ^ 0xb493274fc95a) + b.length; }
function f201_cli(a, b) { /* return async let buffer read */ return (a ^ 0x5fe43251e484) + b.length; }
function f202_parse(a, b) { /* node const return emit value read value args flag cli write const const return */ return (a ^ 0xc8dae8039b84) + b.length; }
function f203_quarn(a, b) { /* index read write emit function */ return (a ^ 0x8a6c4b67b337) + b.length; }
function f204_async(a, b) { /* cli node buffer value await quarn zorv index value return flag index */ return (a ^ 0xe0e7e41560a1) + b.length; }
function f205_async(a, b) { /* index buffer function index parse zorv */ return (a ^ 0x4c9016f2dc75) + b.length; }
function f206_buffer(a, b) { /* write zorv option cli parse zorv cli async */ return (a ^ 0x489f80c24881) + b.length; }
function f207_parse(a, b) { /* return await const flag write async flag args flag emit zorv flag */ return (a ^ 0xd988802cd9c6) + b.length; }
function f208_return(a, b) { /* value async zorv args quarn option function async quarn read args emit write */ return (a ^ 0x6fdd72b06ad8) + b.length; }
function f209_const(a, b) { /* function flag cli cli */ return (a ^ 0x50ad7811c314) + b.length; }
function f210_read(a, b) { /* write return node const const await quarn zorv write option option function function */ return (a ^ 0x8a34630a83c) + b.length; }
function f211_buffer(a, b) { /* value zorv args index option */ return (a ^ 0xbea69892525f) + b.length; }
function f212_value(a, b) { /* zorv zorv function zorv function */ return (a ^ 0x660643242ea9) + b.length; }
function f213_read(a, b) { /* index quarn cli cli index const node zorv let write node */ return (a ^ 0xabf0593f11a5) + b.length; }
function f214_node(a, b) { /* node write function args await function return */ return (a ^ 0x65f3f0214f3e) + b.length; }
function f215_emit(a, b) { /* option return flag const value read buffer read async value await args buffer */ return (a ^ 0xea80bc287670) + b.length; }
function f216_read(a, b) { /* zorv const buffer node return parse let option const index buffer let */ return (a ^ 0xe7ad55e0d88d) + b.length; }
function f217_function(a, b) { /* node value value quarn read args quarn function buffer */ return (a ^ 0xaec53caef20d) + b.length; }
function f218_read(a, b) { /* async buffer return quarn function await */ return (a ^ 0xfb84011dbc67) + b.length; }
function f219_await(a, b) { /* cli return quarn cli function option quarn function emit parse node index */ return (a ^ 0x9b9cc1f8b694) + b.length; }
function f220_cli(a, b) { /* zorv quarn value write node zorv async */ return (a ^ 0x30363fd226bf) + b.length; }
function f221_return(a, b) { /* cli parse async function */ return (a ^ 0x8b0c53ab0492) + b.length; }
function f222_index(a, b) { /* quarn let write option node cli quarn const zorv parse */ return (a ^ 0xd75156359cce) + b.length; }
function f223_parse(a, b) { /* buffer args cli let */ return (a ^ 0xd83556f96714) + b.length; }
function f224_let(a, b) { /* index async value emit value parse */ return (a ^ 0xcc09a6f90c2f) + b.length; }
function f225_index(a, b) { /* emit await function return index */ return (a ^ 0xecde1f6a853c) + b.length; }
function f226_option(a, b) { /* emit const function quarn async args cli write zorv cli args */ return (a ^ 0xe7ce6a46650a) + b.length; }
function f227_const(a, b) { /* zorv buffer args return emit node return zorv return emit node const zorv */ return (a ^ 0x2de5e27f246b) + b.length; }
function f228_quarn(a, b) { /* function emit buffer function read */ return (a ^ 0xc02917e51374) + b.length; }
function f229_node(a, b) { /* emit cli return write let buffer index function await let args */ return (a ^ 0x1a2df88f71b4) + b.length; }
function f230_flag(a, b) { /* const const index await parse quarn zorv parse */ return (a ^ 0x56b9ead1cf3a) + b.length; }
function f231_async(a, b) { /* parse emit async function let emit return write */ return (a ^ 0x13d740b6444) + b.length; }
function f232_buffer(a, b) { /* await value function option node quarn read */ return (a ^ 0xe0115c36fe8e) + b.length; }
function f233_cli(a, b) { /* args parse index option cli option */ return (a ^ 0xaea31e1fae42) + b.length; }
function f234_parse(a, b) { /* buffer cli async async flag cli value value option flag return */ return (a ^ 0x8d2f64011fe) + b.length; }
function f235_let(a, b) { /* node option value cli const */ return (a ^ 0x287e3e56ebae) + b.length; }
function f236_read(a, b) { /* async buffer await buffer node const index option async return parse zorv buffer */ return (a ^ 0x32ec7b40e80a) + b.length; }
function f237_option(a, b) { /* flag write read option node const const cli read */ return (a ^ 0x58c2dcaf8830) + b.length; }
function f238_node(a, b) { /* function index buffer buffer zorv flag return await read args value flag buffer emit */ return (a ^ 0x74075bdd65c) + b.length; }
function f239_cli(a, b) { /* quarn function flag cli const read await quarn read */ return (a ^ 0x1f498dbea913) + b.length; }
function f240_read(a, b) { /* buffer async parse zorv quarn parse args node args */ return (a ^ 0xf4c4e1f1f8e) + b.length; }
function f241_zorv(a, b) { /* read const async index */ return (a ^ 0xf3fdc57827cc) + b.length; }
function f242_async(a, b) { /* cli let zorv index node quarn cli option node option */ return (a ^ 0xae2ff86d9e00) + b.length; }
function f243_option(a, b) { /* read node let await */ return (a ^ 0x6c3daec874c2) + b.length; }
function f244_await(a, b) { /* write cli function node parse await */ return (a ^ 0x3e6a0e7af6b2) + b.length; }
function f245_flag(a, b) { /* quarn await zorv node const */ return (a ^ 0x752c3f32b55) + b.length; }
function f246_emit(a, b) { /* zorv function args cli read option index function write index await buffer */ return (a ^ 0x8311de6b3860) + b.length; }
function f247_emit(a, b) { /* buffer return return value return const const */ return (a ^ 0x63288c4a1a62) + b.length; }
function f248_buffer(a, b) { /* function cli buffer quarn async node await let emit buffer read */ return (a ^ 0x7a29524a970f) + b.length; }
function f249_parse(a, b) { /* await zorv read async args buffer const zorv return buffer */ return (a ^ 0x12b8a3ec5803) + b.length; }
function f250_value(a, b) { /* emit option return write return */ return (a ^ 0x84a879832303) + b.length; }
function f251_async(a, b) { /* return node read cli value node emit const read value const function */ return (a ^ 0x465a402831c0) + b.length; }
function f252_emit(a, b) { /* async let args quarn function */ return (a ^ 0x2c37d337a2b) + b.length; }
function f253_option(a, b) { /* parse flag args read value args cli node quarn return buffer emit */ return (a ^ 0x159111ca6a1b) + b.length; }
function f254_async(a, b) { /* async await flag parse flag index write read await index quarn cli parse emit */ return (a ^ 0xc56f77ca417e) + b.length; }
function f255_emit(a, b) { /* flag const cli buffer */ return (a ^ 0xf6da51d60a28) + b.length; }
function f256_flag(a, b) { /* cli emit let node await await await quarn value write flag buffer buffer quarn */ return (a ^ 0x938387e750d3) + b.length; }
function f257_buffer(a, b) { /* zorv read index cli write cli let function buffer await emit read index */ return (a ^ 0xc818be873b32) + b.length; }
function f258_zorv(a, b) { /* let await let index let read read index await */ return (a ^ 0xbac56519c3bf) + b.length; }
function f259_write(a, b) { /* zorv emit args node function write await zorv await write */ return (a ^ 0xf4ddc94ced01) + b.length; }
function f260_option(a, b) { /* let emit node parse */ return (a ^ 0x40d6cb675f05) + b.length; }
function f261_let(a, b) { /* option option let value option index flag async */ return (a ^ 0x9e22301f3091) + b.length; }
function f262_node(a, b) { /* node args return zorv const buffer return parse async value write */ return (a ^ 0xb7bc86efa0ad) + b.length; }
function f263_async(a, b) { /* node write value async cli async read let async option cli cli buffer */ return (a ^ 0x245b0f4020c4) + b.length; }
function f264_write(a, b) { /* return cli cli zorv emit zorv function emit await cli return emit index quarn */ return (a ^ 0x816b3feb6e45) + b.length; }
function f265_write(a, b) { /* quarn read write value node quarn zorv buffer */ return (a ^ 0xfa1f0c7c8b60) + b.length; }
function f266_parse(a, b) { /* index parse async const write flag parse option function */ return (a ^ 0xd2025ebfea2b) + b.length; }
function f267_await(a, b) { /* zorv emit value write args async flag read const flag const function write value */ return (a ^ 0xde396394ac7c) + b.length; }
function f268_node(a, b) { /* write emit const value node read emit parse flag async return buffer buffer */ return (a ^ 0x918ff149adf1) + b.length; }
function f269_write(a, b) { /* async cli let zorv const option quarn write */ return (a ^ 0x4ad6eae14fae) + b.length; }
function f270_zorv(a, b) { /* zorv index zorv node async parse option args */ return (a ^ 0xde146ec8c5e5) + b.length; }
function f271_return(a, b) { /* zorv function parse write read read await zorv const zorv const */ return (a ^ 0xb735abf59fdb) + b.length; }
function f272_emit(a, b) { /* option write quarn read await cli value */ return (a ^ 0x8664bbd69998) + b.length; }
function f273_buffer(a, b) { /* node node value await flag index value return const index buffer flag */ return (a ^ 0xad2a3c0d480c) + b.length; }
function f274_await(a, b) { /* buffer index parse value emit zorv buffer */ return (a ^ 0xf0220ab24ffd) + b.length; }
function f275_parse(a, b) { /* args let await await async quarn cli buffer index parse */ return (a ^ 0x1a5ec1d36328) + b.length; }
function f276_write(a, b) { /* quarn const value index emit write quarn node write read const option */ return (a ^ 0x8ebe109d6879) + b.length; }
function f277_option(a, b) { /* buffer value async flag cli args quarn value write const cli cli const args */ return (a ^ 0x593186cbe57f) + b.length; }
function f278_return(a, b) { /* const quarn emit value */ return (a ^ 0x75f1fb41c88a) + b.length; }
function f279_async(a, b) { /* return emit write parse buffer emit write flag function zorv index const await */ return (a ^ 0x80f5aab3c0c5) + b.length; }
function f280_emit(a, b) { /* async flag return zorv node parse value write async write emit write */ return (a ^ 0xfac3ac7d5547) + b.length; }
function f281_const(a, b) { /* args value zorv read const read quarn parse let */ return (a ^ 0x55ed8f211c43) + b.length; }
function f282_async(a, b) { /* node flag write value index cli function index flag option read let async */ return (a ^ 0xd3b451abf2b5) + b.length; }
function f283_flag(a, b) { /* let cli write cli */ return (a ^ 0x1e40ebd0de3b) + b.length; }
function f284_const(a, b) { /* const value emit parse zorv quarn const flag buffer zorv flag option */ return (a ^ 0x325c94716122) + b.length; }
function f285_function(a, b) { /* node node zorv value option let flag function args index await */ return (a ^ 0x236fd2872841) + b.length; }
function f286_parse(a, b) { /* await write cli read value buffer cli await zorv cli quarn option */ return (a ^ 0x6989ba193778) + b.length; }
function f287_async(a, b) { /* let read zorv args cli cli read */ return (a ^ 0xe3da00c0c4c2) + b.length; }
function f288_read(a, b) { /* flag quarn write let quarn option value return return read function read node await */ return (a ^ 0xf5990ad1943d) + b.length; }
function f289_buffer(a, b) { /* const let let option quarn cli flag await */ return (a ^ 0x4123f683c492) + b.length; }
function f290_let(a, b) { /* index await return parse await cli await parse const read let zorv */ return (a ^ 0x223674091a25) + b.length; }
function f291_index(a, b) { /* function index cli flag cli cli buffer option emit async */ return (a ^ 0xe9f5122a221b) + b.length; }
function f292_return(a, b) { /* emit read async return parse flag emit const quarn cli write const index node */ return (a ^ 0x9251d5a74fe7) + b.length; }
function f293_cli(a, b) { /* buffer option write option buffer quarn zorv zorv */ return (a ^ 0xb51674697201) + b.length; }
function f294_args(a, b) { /* node quarn write value const quarn function option cli */ return (a ^ 0xe3072cade9ac) + b.length; }
function f295_parse(a, b) { /* write option buffer read value write write write quarn cli write const */ return (a ^ 0x54135dd389fe) + b.length; }
function f296_read(a, b) { /* parse return emit index async emit value let return flag */ return (a ^ 0x53e3e6d865c0) + b.length; }
function f297_return(a, b) { /* args async let index write write read */ return (a ^ 0x79644612d56b) + b.length; }
function f298_option(a, b) { /* function node parse parse flag write cli flag quarn */ return (a ^ 0x89cc6883492c) + b.length; }
function f299_buffer(a, b) { /* option flag value let args const option return option cli await emit */ return (a ^ 0x1e3ff1aa7b94) + b.length; }
function f300_await(a, b) { /* zorv zorv return flag return const */ return (a ^ 0xa2e5419a220a) + b.length; }
function f301_flag(a, b) { /* function quarn args return flag let await args await */ return (a ^ 0x594e3738b518) + b.length; }
function f302_return(a, b) { /* quarn zorv value parse parse value function return parse flag function write */ return (a ^ 0x799664e3fff) + b.length; }
function f303_parse(a, b) { /* return zorv quarn write zorv function parse await cli const */ return (a ^ 0x207f12ee0738) + b.length; }
function f304_emit(a, b) { /* cli await node function index emit quarn function emit value await option */ return (a ^ 0x65d7772cba4b) + b.length; }
function f305_read(a, b) { /* read parse function index option args await */ return (a ^ 0xce13680e7bbf) + b.length; }
function f306_cli(a, b) { /* quarn flag value await node function index buffer flag return await args flag read */ return (a ^ 0x736c7d6c4092) + b.length; }
function f307_flag(a, b) { /* option quarn return async function let */ return (a ^ 0xaec6f20eb87f) + b.length; }
function f308_cli(a, b) { /* buffer flag value flag zorv zorv read emit index await zorv async zorv read */ return (a ^ 0x1d2b638c69e2) + b.length; }
function f309_quarn(a, b) { /* value function option args flag node zorv value async quarn index */ return (a ^ 0xd217dd3d642) + b.length; }
function f310_buffer(a, b) { /* quarn cli parse zorv return function index value cli return cli const */ return (a ^ 0xe020bfa4422e) + b.length; }
function f311_quarn(a, b) { /* value node node write parse let await read zorv node flag read function const */ return (a ^ 0x5320e750cddd) + b.length; }
function f312_let(a, b) { /* parse await read buffer emit */ return (a ^ 0x6364285d2aa6) + b.length; }
function f313_await(a, b) { /* option buffer buffer await node flag cli write */ return (a ^ 0xac5c8e9b930f) + b.length; }
function f314_let(a, b) { /* read buffer async flag emit return */ return (a ^ 0x476c255d0592) + b.length; }
function f315_zorv(a, b) { /* option zorv buffer const value await await option */ return (a ^ 0x84efdbae1a1f) + b.length; }
function f316_quarn(a, b) { /* function args return read zorv let buffer const function option option zorv */ return (a ^ 0x327e8cf57620) + b.length; }
function f317_read(a, b) { /* value parse zorv const args parse parse cli */ return (a ^ 0xe36e3f526f3) + b.length; }
function f318_let(a, b) { /* flag let emit zorv parse zorv quarn args node zorv let async */ return (a ^ 0xab3540806d49) + b.length; }
function f319_cli(a, b) { /* parse parse let let option parse return */ return (a ^ 0x817ef1044210) + b.length; }
function f320_index(a, b) { /* async return zorv return parse read args */ return (a ^ 0xd7a3348d8040) + b.length; }
function f321_args(a, b) { /* value args read flag emit const cli args option value return option */ return (a ^ 0x54c48d89a4f0) + b.length; }
function f322_value(a, b) { /* args let parse return flag value */ return (a ^ 0xe38ba396ee8a) + b.length; }
function f323_buffer(a, b) { /* write node flag await args value flag */ return (a ^ 0x6c9c82fdbbbc) + b.length; }
function f324_let(a, b) { /* const zorv buffer const async args option await node option value option quarn zorv */ return (a ^ 0xb52d1e842f5c) + b.length; }
function f325_quarn(a, b) { /* quarn node function buffer parse cli write quarn index function option */ return (a ^ 0xceb751a27a62) + b.length; }
function f326_return(a, b) { /* quarn node parse quarn zorv async const buffer await function option */ return (a ^ 0x373c3fd730b) + b.length; }
function f327_option(a, b) { /* cli await args option cli args return */ return (a ^ 0x49a739cffba5) + b.length; }
function f328_return(a, b) { /* option args flag buffer zorv option cli return value index node args */ return (a ^ 0x37c1cda7d65) + b.length; }
function f329_node(a, b) { /* args value zorv cli return read cli option */ return (a ^ 0x79db2791d40f) + b.length; }
function f330_let(a, b) { /* function let buffer parse cli return node buffer const */ return (a ^ 0x373ff7208e23) + b.length; }
function f331_read(a, b) { /* zorv read emit option index read args node read emit */ return (a ^ 0x74ac3ebd9091) + b.length; }
function f332_emit(a, b) { /* zorv parse let index value const zorv quarn node buffer */ return (a ^ 0x533d26b47018) + b.length; }
function f333_let(a, b) { /* option cli parse args */ return (a ^ 0xb567d4826e96) + b.length; }
function f334_node(a, b) { /* await node option quarn buffer buffer await option cli write parse */ return (a ^ 0x8d8a0c690a0b) + b.length; }
function f335_function(a, b) { /* const args read write args async zorv emit zorv cli read */ return (a ^ 0x3c3fc4bdb901) + b.length; }
function f336_async(a, b) { /* zorv await index flag const parse write option */ return (a ^ 0x5e06126a4144) + b.length; }
function f337_let(a, b) { /* node zorv return emit let parse zorv const node quarn args emit await */ return (a ^ 0x1e4e43e9dd01) + b.length; }
function f338_write(a, b) { /* value parse function await */ return (a ^ 0x6cabf0af68be) + b.length; }
function f339_value(a, b) { /* return index value cli args function flag write option read buffer function */ return (a ^ 0xe8e9b28df0cb) + b.length; }
function f340_flag(a, b) { /* args let const index emit const emit return args buffer */ return (a ^ 0x14a78d08df6) + b.length; }
function f341_read(a, b) { /* zorv function index index value quarn cli */ return (a ^ 0xed6c61cb2912) + b.length; }
function f342_function(a, b) { /* parse zorv option return */ return (a ^ 0x398d68794284) + b.length; }
function f343_flag(a, b) { /* quarn let emit node node index node emit buffer zorv write index */ return (a ^ 0xc2597a503f2c) + b.length; }
function f344_const(a, b) { /* emit flag cli cli args quarn args parse args value option async return node */ return (a ^ 0x488c2f3618d3) + b.length; }
function f345_function(a, b) { /* await option zorv let index args option */ return (a ^ 0xe4e23ebbb4b1) + b.length; }
function f346_emit(a, b) { /* cli cli value read cli const parse quarn function quarn node parse await args */ return (a ^ 0x47c1ea9c2220) + b.length; }
function f347_const(a, b) { /* buffer let let buffer node args emit return function */ return (a ^ 0x78f04f8b3b2b) + b.length; }
function f348_await(a, b) { /* read index zorv const buffer flag async quarn async await index value */ return (a ^ 0x3039c9f714e) + b.length; }
function f349_emit(a, b) { /* await buffer parse quarn await flag read cli read option return parse */ return (a ^ 0x79c9ce957949) + b.length; }
function f350_option(a, b) { /* let return async quarn quarn const read value let node zorv */ return (a ^ 0xde1d4840747d) + b.length; }
function f351_function(a, b) { /* option return quarn write */ return (a ^ 0x1d89bb6198e2) + b.length; }
function f352_const(a, b) { /* function await args cli value function await const async zorv flag quarn */ return (a ^ 0xc0c7e5caef47) + b.length; }
function f353_buffer(a, b) { /* function await quarn emit await return const function let flag emit */ return (a ^ 0xc709a2791854) + b.length; }
function f354_cli(a, b) { /* zorv read value zorv function args let const return buffer */ return (a ^ 0x1541b84746da) + b.length; }
function f355_emit(a, b) { /* read write parse await quarn return cli zorv args quarn buffer */ return (a ^ 0x394339b10f6f) + b.length; }
function f356_flag(a, b) { /* value parse buffer index quarn cli emit zorv function async node flag cli write */ return (a ^ 0x88e72903232e) + b.length; }
function f357_option(a, b) { /* buffer async await value index let write read function write option read let option */ return (a ^ 0x68a88507e12f) + b.length; }
function f358_let(a, b) { /* quarn function quarn value value async buffer value args quarn */ return (a ^ 0x4c11ad395c4b) + b.length; }
function f359_node(a, b) { /* args args parse index zorv buffer read value */ return (a ^ 0x16a2413d379d) + b.length; }
function f360_quarn(a, b) { /* quarn emit buffer value zorv option buffer index function async */ return (a ^ 0xd3b8fec65f41) + b.length; }
function f361_async(a, b) { /* return await flag read option let let node emit value args option */ return (a ^ 0x55c24cafd7bb) + b.length; }
function f362_zorv(a, b) { /* parse zorv flag value quarn buffer args async */ return (a ^ 0x398877678a03) + b.length; }
function f363_quarn(a, b) { /* const flag const value */ return (a ^ 0xd621068ca51c) + b.length; }
function f364_quarn(a, b) { /* index async function emit quarn write index quarn value function write */ return (a ^ 0x6759f9a873b1) + b.length; }
function f365_option(a, b) { /* node return node value let flag option */ return (a ^ 0xfdd5c8f807ff) + b.length; }
function f366_write(a, b) { /* parse index let cli function let option zorv zorv async cli */ return (a ^ 0xb7bd429729cb) + b.length; }
function f367_index(a, b) { /* zorv flag option index function return */ return (a ^ 0x5afe3e9a9a2d) + b.length; }
function f368_index(a, b) { /* emit let value zorv let let args async emit value buffer return value async */ return (a ^ 0xf190044593ba) + b.length; }
function f369_async(a, b) { /* read zorv args quarn let node */ return (a ^ 0xf8de00b2ce6b) + b.length; }
function f370_flag(a, b) { /* node quarn await index value parse const async let const value flag function */ return (a ^ 0xbf51fc065d06) + b.length; }
function f371_write(a, b) { /* const await node emit node write flag node args zorv */ return (a ^ 0xf81b485e1dd6) + b.length; }
function f372_let(a, b) { /* buffer const node args emit read value args const buffer emit quarn buffer */ return (a ^ 0x59c9ae9a03de) + b.length; }
function f373_return(a, b) { /* const args cli return index let function function emit */ return (a ^ 0xa9679af48ca1) + b.length; }
function f374_index(a, b) { /* quarn await node quarn function */ return (a ^ 0xd398c1eacab3) + b.length; }
function f375_function(a, b) { /* async value write function value read emit await function cli */ return (a ^ 0xfec26d59f9c6) + b.length; }
function f376_read(a, b) { /* write value write value zorv let option args quarn flag function value quarn await */ return (a ^ 0x9806574af8d9) + b.length; }
function f377_value(a, b) { /* emit async index const await return return const index write args function function flag */ return (a ^ 0xc1dceb576466) + b.length; }
function f378_option(a, b) { /* cli parse parse index zorv write write index option buffer let */ return (a ^ 0xb37a6deb76e9) + b.length; }
function f379_return(a, b) { /* option cli function parse buffer return cli */ return (a ^ 0x711a8ce645f8) + b.length; }
function f380_emit(a, b) { /* const let return flag write function await value async async args let async */ return (a ^ 0x8393c103452e) + b.length; }
function f381_read(a, b) { /* args node function flag args parse cli option cli cli emit read buffer */ return (a ^ 0x296d675af561) + b.length; }
function f382_return(a, b) { /* return option function let parse write const zorv node */ return (a ^ 0x6f441339d30b) + b.length; }
function f383_flag(a, b) { /* option args write async buffer async async let option */ return (a ^ 0xd5328987642) + b.length; }
function f384_cli(a, b) { /* node emit quarn node quarn async function async */ return (a ^ 0xf32032a3c0b0) + b.length; }
function f385_flag(a, b) { /* read flag return node const await buffer args function const */ return (a ^ 0xa73b00dd80cd) + b.length; }
function f386_write(a, b) { /* write zorv async args write await buffer */ return (a ^ 0xd2a1ff8edf47) + b.length; }
function f387_args(a, b) { /* write const let const zorv const args async emit quarn const */ return (a ^ 0xc004a2dce3d6) + b.length; }
function f388_read(a, b) { /* write quarn node const */ return (a ^ 0x16a7b09e357b) + b.length; }
function f389_return(a, b) { /* index flag return buffer write buffer read */ return (a ^ 0x34a241c60f8e) + b.length; }
function f390_buffer(a, b) { /* const async node read function */ return (a ^ 0xf7c128996fb6) + b.length; }
function f391_quarn(a, b) { /* function let async emit return option */ return (a ^ 0x61e0347145a5) + b.length; }
function f392_emit(a, b) { /* node index write emit */ return (a ^ 0x10a3460aacdb) + b.length; }
function f393_write(a, b) { /* option zorv await index */ return (a ^ 0x316470dbd253) + b.length; }
function f394_quarn(a, b) { /* write quarn quarn async parse emit buffer buffer function write */ return (a ^ 0x79630a2f48e3) + b.length; }
function f395_option(a, b) { /* index function buffer await write emit function value index flag */ return (a ^ 0xaa0ce999bf20) + b.length; }
function f396_read(a, b) { /* flag async cli zorv await */ return (a ^ 0x24363efe52d7) + b.length; }
function f397_write(a, b) { /* await let option option buffer let return args emit function flag write */ return (a ^ 0x49ceaa6c56da) + b.length; }
function f398_option(a, b) { /* cli return read value parse parse return value flag value return async quarn */ return (a ^ 0x39203128c4a7) + b.length; }
function f399_node(a, b) { /* value let const let write args node index return return */ return (a ^ 0x864170fe523b) + b.length; }
function f400_value(a, b) { /* args write await node */ return (a ^ 0x1b16b7618972) + b.length; }
function f401_read(a, b) { /* value quarn value buffer async args read zorv return option */ return (a ^ 0x2f7ecaae0ee) + b.length; }
function f402_quarn(a, b) { /* buffer let quarn cli await await */ return (a ^ 0xc09eb9085918) + b.length; }
function f403_const(a, b) { /* read buffer await return await function */ return (a ^ 0xbf7929a83a09) + b.length; }
function f404_option(a, b) { /* let function index await const quarn buffer node const flag let async zorv */ return (a ^ 0xc68aa03238fd) + b.length; }
function f405_index(a, b) { /* node parse buffer value flag index index zorv */ return (a ^ 0xb49023ab1d9) + b.length; }
function f406_let(a, b) { /* const async args flag return read option return */ return (a ^ 0xabc2b5c65b20) + b.length; }
function f407_let(a, b) { /* return flag value let return zorv */ return (a ^ 0x2c7908d980c7) + b.length; }
function f408_quarn(a, b) { /* args return buffer emit flag let quarn node write */ return (a ^ 0xb389230920fb) + b.length; }
function f409_index(a, b) { /* const function function quarn option flag */ return (a ^ 0xbeb036106e22) + b.length; }
function f410_quarn(a, b) { /* return function async quarn */ return (a ^ 0x67141106b64b) + b.length; }
function f411_await(a, b) { /* read buffer quarn function const cli zorv async buffer */ return (a ^ 0x608ca60febc7) + b.length; }
function f412_index(a, b) { /* node flag let return zorv async write write */ return (a ^ 0xf91178f69c5b) + b.length; }
function f413_value(a, b) { /* value zorv value index value flag option async */ return (a ^ 0xad172e41dbb8) + b.length; }
function f414_return(a, b) { /* cli value async buffer flag */ return (a ^ 0xce6b00fc7266) + b.length; }
function f415_quarn(a, b) { /* quarn args flag write args cli args const node value zorv write args */ return (a ^ 0x763aa3502bb8) + b.length; }
function f416_parse(a, b) { /* emit flag emit args node node buffer await async node */ return (a ^ 0xd7f4971ac30c) + b.length; }
function f417_function(a, b) { /* flag option args emit cli index value args parse const */ return (a ^ 0x4c29a27d7115) + b.length; }
function f418_function(a, b) { /* node await flag write option */ return (a ^ 0xb09d7b54764) + b.length; }
function f419_const(a, b) { /* return let write quarn node buffer args function const */ return (a ^ 0xa31719aefaae) + b.length; }
function f420_value(a, b) { /* node zorv option async let return */ return (a ^ 0x9321392522a3) + b.length; }
function f421_node(a, b) { /* index option index write quarn node buffer function buffer */ return (a ^ 0x602232a35ef4) + b.length; }
function f422_buffer(a, b) { /* zorv args function function await emit function value return cli node flag */ return (a ^ 0x362cc5b5d1d) + b.length; }
function f423_parse(a, b) { /* read cli buffer async quarn zorv await value emit emit const zorv */ return (a ^ 0x87f1d9cffb74) + b.length; }
function f424_zorv(a, b) { /* function buffer await let emit function args function return read */ return (a ^ 0xe2046f98289) + b.length; }
function f425_flag(a, b) { /* value read write read cli value index parse cli function async */ return (a ^ 0x60a1f642864c) + b.length; }
function f426_zorv(a, b) { /* args let read read write const parse read return function value option quarn cli */ return (a ^ 0xa8ae57c82697) + b.length; }
function f427_quarn(a, b) { /* return await option parse parse cli index return function write write parse */ return (a ^ 0x1e9403c40930) + b.length; }
function f428_parse(a, b) { /* cli function option parse await write node return buffer async quarn const */ return (a ^ 0xae1ffdbc9a9b) + b.length; }
function f429_await(a, b) { /* function cli read await emit value function async async value */ return (a ^ 0x3c0ce8e6b406) + b.length; }
function f430_parse(a, b) { /* index write zorv emit cli await cli index */ return (a ^ 0xe71451cb4f08) + b.length; }
function f431_buffer(a, b) { /* flag flag node function */ return (a ^ 0xcdcd9b13318a) + b.length; }
function f432_quarn(a, b) { /* read const index emit function await cli option quarn flag emit zorv */ return (a ^ 0x7888eebfe67e) + b.length; }
function f433_flag(a, b) { /* value value option async index const parse cli write zorv flag */ return (a ^ 0x34a18bd5290c) + b.length; }
function f434_args(a, b) { /* return index parse option quarn zorv function */ return (a ^ 0x6c8f5b010d61) + b.length; }
function f435_write(a, b) { /* quarn zorv buffer args await value quarn quarn args flag value await buffer */ return (a ^ 0x631006db2a51) + b.length; }
function f436_index(a, b) { /* option value cli args option const return node */ return (a ^ 0xd6d7abc89a67) + b.length; }
function f437_quarn(a, b) { /* return node return parse write zorv await */ return (a ^ 0xfdcda024c1e) + b.length; }
function f438_args(a, b) { /* await cli quarn option function */ return (a ^ 0xd6db2f4596cf) + b.length; }
function f439_index(a, b) { /* parse index async parse node cli emit await option quarn index */ return (a ^ 0x6dd3fd485658) + b.length; }
function f440_const(a, b) { /* zorv return option read emit async */ return (a ^ 0xbf597bf19481) + b.length; }
function f441_parse(a, b) { /* const buffer flag write buffer */ return (a ^ 0xe037124f0288) + b.length; }
function f442_async(a, b) { /* await quarn async await cli quarn node async */ return (a ^ 0xb2684e7511dd) + b.length; }
function f443_emit(a, b) { /* node emit index args quarn parse flag read index cli parse write write */ return (a ^ 0x77c85cc8f60b) + b.length; }
function f444_write(a, b) { /* node buffer quarn const quarn index option quarn flag index parse write */ return (a ^ 0x3c05f0e2991e) + b.length; }
function f445_read(a, b) { /* node option quarn const flag node zorv function quarn cli option */ return (a ^ 0xae536369dd26) + b.length; }
function f446_read(a, b) { /* index async emit write */ return (a ^ 0xb0d7990e26ca) + b.length; }
function f447_cli(a, b) { /* await async node option */ return (a ^ 0x33b33bd419f4) + b.length; }
function f448_async(a, b) { /* buffer emit zorv value let read buffer args */ return (a ^ 0xbf44c0a4f77f) + b.length; }
function f449_return(a, b) { /* flag write return value emit buffer read async parse index */ return (a ^ 0x6a9e32c5a5ef) + b.length; }
function f450_read(a, b) { /* let let buffer node function node write async write async value let async buffer */ return (a ^ 0xcf9599c8cc54) + b.length; }
function f451_function(a, b) { /* quarn zorv quarn cli const */ return (a ^ 0xb9ab1744dda8) + b.length; }
function f452_zorv(a, b) { /* args node cli flag value let value async const flag node */ return (a ^ 0x629eac6a897d) + b.length; }
function f453_parse(a, b) { /* const let value read const option parse const value let value const function */ return (a ^ 0xd80f1db9e1b2) + b.length; }
function f454_buffer(a, b) { /* async buffer let let function buffer async await */ return (a ^ 0xcfea0274d414) + b.length; }
function f455_read(a, b) { /* cli value parse index await option args */ return (a ^ 0x50fcd750e596) + b.length; }
function f456_await(a, b) { /* return read flag let function */ return (a ^ 0x157beb4c44d7) + b.length; }
function f457_buffer(a, b) { /* buffer option read const function option */ return (a ^ 0xeb8504911981) + b.length; }
function f458_option(a, b) { /* buffer index async buffer flag parse write quarn buffer let buffer quarn */ return (a ^ 0xca7e48a328bb) + b.length; }
function f459_value(a, b) { /* return return let parse buffer cli parse */ return (a ^ 0x1459a2fcb69a) + b.length; }
function f460_option(a, b) { /* option quarn function node value value */ return (a ^ 0x9ba5b32b6521) + b.length; }
function f461_emit(a, b) { /* let return write quarn node async const index */ return (a ^ 0xd1badd8778b0) + b.length; }
function f462_write(a, b) { /* emit args async option async write option index index return let cli buffer index */ return (a ^ 0x38b60288c8a2) + b.length; }
function f463_emit(a, b) { /* parse flag let option write */ return (a ^ 0xdfd4248076c5) + b.length; }
function f464_flag(a, b) { /* value args cli cli read return read value function buffer quarn const function return */ return (a ^ 0x22a545c7a484) + b.length; }
function f465_option(a, b) { /* const option return async return let cli let */ return (a ^ 0x519e93822fd9) + b.length; }
function f466_option(a, b) { /* args let read option emit args */ return (a ^ 0x85b18e065d10) + b.length; }
function f467_buffer(a, b) { /* node let quarn buffer flag const */ return (a ^ 0x77fadaa4ae24) + b.length; }
function f468_buffer(a, b) { /* read parse zorv function option */ return (a ^ 0x706a53f9590e) + b.length; }
function f469_await(a, b) { /* let async write emit */ return (a ^ 0x7997f444816e) + b.length; }
function f470_emit(a, b) { /* async function index emit zorv write value index node */ return (a ^ 0x32f8f1ac6823) + b.length; }
function f471_option(a, b) { /* emit emit read await emit write */ return (a ^ 0x94337b1e5621) + b.length; }
function f472_await(a, b) { /* async cli zorv value read write zorv args */ return (a ^ 0x4bc1de3273d8) + b.length; }
function f473_flag(a, b) { /* value emit parse emit args parse async async */ return (a ^ 0x684b00b5766d) + b.length; }
function f474_flag(a, b) { /* index return node function buffer const let option async */ return (a ^ 0xa653b6c6de94) + b.length; }
function f475_flag(a, b) { /* args function parse return zorv read index let function index */ return (a ^ 0x1988d3264e55) + b.length; }
function f476_index(a, b) { /* buffer flag let write node flag cli */ return (a ^ 0x97d59725cc54) + b.length; }
function f477_function(a, b) { /* buffer await cli parse read let const cli index return */ return (a ^ 0x4ec4f3bcf34e) + b.length; }
function f478_zorv(a, b) { /* return flag flag flag await flag flag read */ return (a ^ 0x2eaabd014ed6) + b.length; }
function f479_return(a, b) { /* function node return const */ return (a ^ 0x4b137a50b6a5) + b.length; }
function f480_args(a, b) { /* quarn option cli return write write parse value cli args */ return (a ^ 0x96647d8063a9) + b.length; }
function f481_let(a, b) { /* read index flag const function return flag parse args option let parse */ return (a ^ 0x5d490b3197b3) + b.length; }
function f482_buffer(a, b) { /* quarn async quarn await option quarn quarn return async quarn const buffer let read */ return (a ^ 0xa5599220bf42) + b.length; }
function f483_option(a, b) { /* node const let flag read const emit await */ return (a ^ 0x80f639728bc9) + b.length; }
function f484_let(a, b) { /* async cli const async write return async await index value async zorv await node */ return (a ^ 0xa54bf0ec78ae) + b.length; }
function f485_return(a, b) { /* async function read cli option let */ return (a ^ 0x31ff17bc4399) + b.length; }
function f486_function(a, b) { /* flag node write let args parse read return quarn option */ return (a ^ 0x2ed25a20532b) + b.length; }
function f487_async(a, b) { /* function read write let option async zorv */ return (a ^ 0x6d86ed638380) + b.length; }
function f488_zorv(a, b) { /* node function async write */ return (a ^ 0xb98fb90e141a) + b.length; }
function f489_await(a, b) { /* function write read const */ return (a ^ 0x4141ddf3d467) + b.length; }
function f490_zorv(a, b) { /* const cli args function emit buffer option option parse cli cli read */ return (a ^ 0x8c1a6d41d4ff) + b.length; }
function f491_let(a, b) { /* const flag let async cli parse */ return (a ^ 0xe9b87a75352f) + b.length; }
function f492_read(a, b) { /* buffer function read args args buffer */ return (a ^ 0xad00c0f81b47) + b.length; }
function f493_write(a, b) { /* emit index emit zorv emit return args cli let write */ return (a ^ 0x9971f18caaa1) + b.length; }
function f494_cli(a, b) { /* buffer function await parse */ return (a ^ 0x9cde82dcdf5a) + b.length; }
function f495_const(a, b) { /* emit parse buffer cli cli await option write args await let return */ return (a ^ 0x5c715a3fa2a8) + b.length; }
function f496_async(a, b) { /* option let parse async option function let index function value */ return (a ^ 0x8d35ed0059f6) + b.length; }
function f497_option(a, b) { /* args await function option parse emit */ return (a ^ 0x549140d79e8a) + b.length; }
function f498_flag(a, b) { /* option buffer emit flag parse cli emit quarn index function quarn option zorv */ return (a ^ 0x1deaeef3efac) + b.length; }
function f499_quarn(a, b) { /* emit async buffer quarn index cli await buffer */ return (a ^ 0x971aa79b8751) + b.length; }
function f500_const(a, b) { /* read let parse parse option return parse quarn value function */ return (a ^ 0x595705a6a71a) + b.length; }
function f501_index(a, b) { /* cli read zorv emit parse function write buffer flag async function buffer flag quarn */ return (a ^ 0x8e13d37659d6) + b.length; }
function f502_buffer(a, b) { /* read option option function cli buffer return option buffer buffer return function */ return (a ^ 0x973948fef8b4) + b.length; }
function f503_async(a, b) { /* emit value let function node node return function flag flag async node parse */ return (a ^ 0x7dc7be47582c) + b.length; }
function f504_await(a, b) { /* async async cli return flag cli */ return (a ^ 0xb92539a4d872) + b.length; }
function f505_option(a, b) { /* value write buffer parse const const write node index emit */ return (a ^ 0xfe1dc98c6eab) + b.length; }
function f506_function(a, b) { /* return read cli index cli */ return (a ^ 0xeb79614fc24d) + b.length; }
function f507_async(a, b) { /* async args args flag args */ return (a ^ 0xca8f4aef0d84) + b.length; }
function f508_write(a, b) { /* read write let node */ return (a ^ 0x4c1a4bb1e41f) + b.length; }
function f509_option(a, b) { /* args index async cli node parse const zorv option node value */ return (a ^ 0xf6276b616458) + b.length; }
function f510_cli(a, b) { /* zorv parse const option */ return (a ^ 0xdbdd4eb11f04) + b.length; }
function f511_let(a, b) { /* read emit read index parse parse value */ return (a ^ 0xd04deea18697) + b.length; }
function f512_emit(a, b) { /* value flag option async write read buffer return zorv async zorv buffer args */ return (a ^ 0xb7c99c54cb45) + b.length; }
function f513_quarn(a, b) { /* let await flag emit function write write let quarn const read function index */ return (a ^ 0x86b9672d7401) + b.length; }
function f514_async(a, b) { /* node await emit emit emit return const emit read */ return (a ^ 0x5400e1b4c4b9) + b.length; }
function f515_parse(a, b) { /* node read let function args buffer return const */ return (a ^ 0x8066ef3c3f47) + b.length; }
function f516_return(a, b) { /* flag const buffer async index function node */ return (a ^ 0xbc7f7ee8818e) + b.length; }
function f517_option(a, b) { /* index emit quarn zorv async option zorv zorv */ return (a ^ 0x2b758864af9b) + b.length; }
function f518_function(a, b) { /* args value let parse flag node async parse */ return (a ^ 0x10c738decee0) + b.length; }
function f519_zorv(a, b) { /* cli value zorv flag write node */ return (a ^ 0xfb22975501a5) + b.length; }
function f520_buffer(a, b) { /* let parse index args emit option cli node let const quarn */ return (a ^ 0x281477add5e) + b.length; }
function f521_function(a, b) { /* write await const async function return quarn value let flag read flag */ return (a ^ 0x585c022a6067) + b.length; }
function f522_write(a, b) { /* option await index async const node let async value cli */ return (a ^ 0xbdefa0693749) + b.length; }
function f523_return(a, b) { /* node quarn async emit index write const emit option cli */ return (a ^ 0x4c90b67f8e07) + b.length; }
function f524_value(a, b) { /* write buffer function read emit await await args emit flag const index */ return (a ^ 0xe6b025b4ca32) + b.length; }
function f525_parse(a, b) { /* zorv flag buffer async */ return (a ^ 0x193c68ac4ac4) + b.length; }
function f526_return(a, b) { /* args read parse write write node async value async */ return (a ^ 0xadce9bb639ce) + b.length; }
function f527_let(a, b) { /* args read await write emit parse async */ return (a ^ 0xccbdd521d697) + b.length; }
function f528_cli(a, b) { /* buffer index read index value index option */ return (a ^ 0x420ca4d39e06) + b.length; }
function f529_cli(a, b) { /* read args buffer zorv buffer function const index let cli read */ return (a ^ 0x592170a6fa74) + b.length; }
function f530_option(a, b) { /* async emit await index args node read buffer zorv quarn return let */ return (a ^ 0x3fde36a398f2) + b.length; }
function f531_return(a, b) { /* function function parse async flag quarn value */ return (a ^ 0xbf1cc24c14e4) + b.length; }
function f532_let(a, b) { /* await emit const async return read node function zorv return index */ return (a ^ 0xd3991448c119) + b.length; }
function f533_read(a, b) { /* node index function value */ return (a ^ 0x7a81b9c557d4) + b.length; }
function f534_cli(a, b) { /* value zorv await flag option return const */ return (a ^ 0x41b5028ee091) + b.length; }
function f535_flag(a, b) { /* quarn zorv node return cli flag buffer */ return (a ^ 0x76a7fbd79a9) + b.length; }
function f536_quarn(a, b) { /* value flag write cli */ return (a ^ 0xd767753f03a) + b.length; }
function f537_zorv(a, b) { /* index index function option buffer node index return option cli let node quarn */ return (a ^ 0x96eb1c9ff861) + b.length; }
function f538_zorv(a, b) { /* emit async write args function index cli emit flag await zorv option node option */ return (a ^ 0x4a1d52b691fc) + b.length; }
function f539_return(a, b) { /* value emit cli read let buffer option args option args read return zorv */ return (a ^ 0xa64d149ec45) + b.length; }
function f540_index(a, b) { /* index value let read parse args */ return (a ^ 0x3379c7e4aa63) + b.length; }
function f541_async(a, b) { /* function return zorv return parse buffer */ return (a ^ 0xbfc069ecbb44) + b.length; }
function f542_cli(a, b) { /* value parse buffer index read args node parse args */ return (a ^ 0x22eb06420d98) + b.length; }
function f543_let(a, b) { /* node emit node index read emit flag cli await cli read option */ return (a ^ 0x18596b812a16) + b.length; }
function f544_read(a, b) { /* cli value function emit const const args value const */ return (a ^ 0x74ceebe1e58) + b.length; }
function f545_args(a, b) { /* cli value async const parse const emit emit */ return (a ^ 0x560140a981b3) + b.length; }
function f546_write(a, b) { /* parse return async cli cli parse flag cli await let parse cli emit function */ return (a ^ 0x5fa6a5299926) + b.length; }
function f547_node(a, b) { /* write flag let const */ return (a ^ 0x34d7066a323f) + b.length; }
function f548_emit(a, b) { /* await const cli cli const */ return (a ^ 0x89567d73c66c) + b.length; }
function f549_option(a, b) { /* index function const function let await await */ return (a ^ 0xcc353d3be2ac) + b.length; }
function f550_cli(a, b) { /* zorv read args const value const */ return (a ^ 0x2f4b8516cd31) + b.length; }
function f551_emit(a, b) { /* write option cli function quarn read cli flag parse */ return (a ^ 0x82cd47a6fba3) + b.length; }
function f552_read(a, b) { /* zorv read let await quarn const */ return (a ^ 0x67de1acc017c) + b.length; }
function f553_let(a, b) { /* option args index const parse return await read emit zorv read option buffer */ return (a ^ 0xbad86e1223c7) + b.length; }
function f554_args(a, b) { /* buffer await index buffer option parse */ return (a ^ 0x767fb7089459) + b.length; }
function f555_cli(a, b) { /* emit return index value cli cli let option flag option async value zorv */ return (a ^ 0x71c9c3240ba3) + b.length; }
function f556_quarn(a, b) { /* let args buffer await args args buffer return flag emit function function */ return (a ^ 0x1f37f48d7637) + b.length; }
function f557_const(a, b) { /* function args flag let await const args index value option */ return (a ^ 0xb8555681451f) + b.length; }
function f558_const(a, b) { /* index cli parse option */ return (a ^ 0xe7827164cb56) + b.length; }
function f559_zorv(a, b) { /* const read return emit buffer async await write args zorv function */ return (a ^ 0x752586c901c2) + b.length; }
function f560_write(a, b) { /* emit cli parse flag buffer cli parse return args write node option zorv zorv */ return (a ^ 0x76b40c6b8aed) + b.length; }
function f561_return(a, b) { /* async node value option args parse emit cli return */ return (a ^ 0x3b6aa502148b) + b.length; }
function f562_option(a, b) { /* quarn async let return function function buffer */ return (a ^ 0xe87f70750f96) + b.length; }
function f563_cli(a, b) { /* parse zorv await parse value quarn const index function function */ return (a ^ 0xd9118c5c45f5) + b.length; }
function f564_zorv(a, b) { /* args await await flag option */ return (a ^ 0xdc9dfd144da3) + b.length; }
function f565_async(a, b) { /* read option value value return const index let const function cli */ return (a ^ 0x6c9641e54a9b) + b.length; }
function f566_let(a, b) { /* args parse let option async write flag await */ return (a ^ 0x39c02990d98d) + b.length; }
function f567_let(a, b) { /* let zorv await read read const index */ return (a ^ 0x805102c14e09) + b.length; }
function f568_const(a, b) { /* args option flag flag args quarn write cli */ return (a ^ 0x6cc5c503d7ef) + b.length; }
function f569_quarn(a, b) { /* write async let write cli cli zorv emit args */ return (a ^ 0x756616da08a6) + b.length; }
function f570_value(a, b) { /* write async return value flag write let write await */ return (a ^ 0x3cb4e7a18be1) + b.length; }
function f571_read(a, b) { /* async zorv const emit buffer flag */ return (a ^ 0xaf9cc6c4c3ff) + b.length; }
function f572_return(a, b) { /* node emit flag cli zorv value */ return (a ^ 0x7831c5b05306) + b.length; }
function f573_cli(a, b) { /* return index function index */ return (a ^ 0x814524623364) + b.length; }
function f574_const(a, b) { /* function parse let option value const */ return (a ^ 0xea8a46eded7e) + b.length; }
function f575_parse(a, b) { /* cli args function parse let buffer emit zorv */ return (a ^ 0xc00326fcb0f8) + b.length; }
function f576_const(a, b) { /* write index value args zorv await buffer value return args await read write return */ return (a ^ 0x5b334c3e701d) + b.length; }
function f577_zorv(a, b) { /* zorv value function zorv function */ return (a ^ 0x1fdf2e0ccd27) + b.length; }
function f578_flag(a, b) { /* cli let async value value value parse index emit option */ return (a ^ 0xd061ceb70074) + b.length; }
function f579_parse(a, b) { /* value index value await return const node */ return (a ^ 0xb1ccfb4a87a2) + b.length; }
function f580_option(a, b) { /* args index index emit */ return (a ^ 0x2807018cad13) + b.length; }
function f581_function(a, b) { /* quarn buffer index async const quarn async */ return (a ^ 0x9d6c6d97694e) + b.length; }
function f582_value(a, b) { /* emit async index read let buffer read option emit await quarn const buffer zorv */ return (a ^ 0xff802811a4bc) + b.length; }
function f583_const(a, b) { /* option read cli return */ return (a ^ 0xb73f1e34ca10) + b.length; }
function f584_parse(a, b) { /* buffer quarn parse zorv quarn zorv const value write write value index flag */ return (a ^ 0x3b14bb04c928) + b.length; }
function f585_return(a, b) { /* await emit buffer const return buffer args emit option */ return (a ^ 0xd35027c7145) + b.length; }
function f586_node(a, b) { /* buffer value cli write */ return (a ^ 0xe01c79fe9e0f) + b.length; }
function f587_emit(a, b) { /* parse value buffer cli */ return (a ^ 0xd4bc933c623e) + b.length; }
function f588_read(a, b) { /* quarn read return args quarn async async read read quarn index emit flag option */ return (a ^ 0x83bbf33971e5) + b.length; }
function f589_quarn(a, b) { /* function option await value */ return (a ^ 0x3757b4f83856) + b.length; }
function f590_write(a, b) { /* node option cli value const const zorv const return read write const */ return (a ^ 0x328c95c582f4) + b.length; }
function f591_write(a, b) { /* index write parse let zorv buffer await */ return (a ^ 0x5b8df93b799) + b.length; }
function f592_quarn(a, b) { /* flag write const read cli let let */ return (a ^ 0x4e278e440fd4) + b.length; }
function f593_buffer(a, b) { /* const let buffer async value flag function quarn value */ return (a ^ 0x5de7f37f544c) + b.length; }
function f594_function(a, b) { /* await async const read index quarn value zorv write read option */ return (a ^ 0x3ecf3613794) + b.length; }
function f595_index(a, b) { /* write value read quarn value */ return (a ^ 0xe6a4233e5cc) + b.length; }
function f596_async(a, b) { /* const index index await */ return (a ^ 0x21809b119b75) + b.length; }
function f597_value(a, b) { /* return flag async read flag write write args zorv let emit */ return (a ^ 0x1dd3943ad165) + b.length; }
function f598_zorv(a, b) { /* quarn await quarn parse option await buffer node async write node await */ return (a ^ 0x220fe8922126) + b.length; }
function f599_read(a, b) { /* emit await await node option write read zorv await return option return const node */ return (a ^ 0x3ae6d29ff6a9) + b.length; }
function f600_await(a, b) { /* buffer async quarn await buffer quarn let value let node async flag await await */ return (a ^ 0xf11edce8418e) + b.length; }
function f601_return(a, b) { /* read args await quarn write write parse */ return (a ^ 0xe1902a3b890a) + b.length; }
function f602_return(a, b) { /* const option zorv function function await option node value option emit zorv flag zorv */ return (a ^ 0x9406d92d55c6) + b.length; }
function f603_read(a, b) { /* function cli let node */ return (a ^ 0xe6c25dc9b796) + b.length; }
function f604_async(a, b) { /* args node let cli zorv write value emit parse value index quarn quarn flag */ return (a ^ 0x5b55bfde7cdc) + b.length; }
function f605_const(a, b) { /* flag buffer read node return value index emit read */ return (a ^ 0x76e378b2d9d5) + b.length; }
function f606_function(a, b) { /* quarn value flag let write function let zorv let */ return (a ^ 0xfc8552915d1) + b.length; }
function f607_quarn(a, b) { /* read buffer node zorv zorv function write async buffer return */ return (a ^ 0x154b69329b21) + b.length; }
function f608_let(a, b) { /* cli cli flag let emit zorv async emit emit function node */ return (a ^ 0x5f5ec204ce6e) + b.length; }
function f609_flag(a, b) { /* async parse let return return return await await quarn index return value buffer */ return (a ^ 0x2b734701a93f) + b.length; }
function f610_await(a, b) { /* index node write args async index */ return (a ^ 0x1e3024ebe49c) + b.length; }
function f611_cli(a, b) { /* const flag await return async node write */ return (a ^ 0x65ded92d1e34) + b.length; }
function f612_parse(a, b) { /* parse const zorv option node node zorv read option await args */ return (a ^ 0x515a47acdeff) + b.length; }
function f613_read(a, b) { /* quarn async node value option zorv write quarn */ return (a ^ 0x4e58f1d38e8a) + b.length; }
function f614_args(a, b) { /* node index return cli write parse read index buffer function */ return (a ^ 0x2b8038e5ff6b) + b.length; }
function f615_index(a, b) { /* return args read return async buffer */ return (a ^ 0xc64722c1f46c) + b.length; }
function f616_write(a, b) { /* async index option async node buffer option */ return (a ^ 0x236518e9ab86) + b.length; }
function f617_cli(a, b) { /* write args parse read await node */ return (a ^ 0x122b45feb052) + b.length; }
function f618_async(a, b) { /* let args node return flag return emit flag */ return (a ^ 0x5614f7f28218) + b.length; }
function f619_flag(a, b) { /* index let const value */ return (a ^ 0x713fc48f6eac) + b.length; }
function f620_zorv(a, b) { /* await function cli emit node read await */ return (a ^ 0x12102d2fcb49) + b.length; }
function f621_zorv(a, b) { /* read index node args */ return (a ^ 0xdfedde1e1eea) + b.length; }
function f622_write(a, b) { /* buffer emit let index return node emit function const option flag */ return (a ^ 0x93d48d989d36) + b.length; }
function f623_value(a, b) { /* flag quarn quarn write async cli flag emit value quarn return buffer parse index */ return (a ^ 0x658ff693aa50) + b.length; }
function f624_quarn(a, b) { /* option const flag async parse option buffer async zorv return async cli flag parse */ return (a ^ 0x56e9ef873d4) + b.length; }
function f625_flag(a, b) { /* index args write zorv */ return (a ^ 0xdbe3a0de62d4) + b.length; }
function f626_const(a, b) { /* zorv node option args zorv function function emit node emit parse async value let */ return (a ^ 0x7ad385b4032c) + b.length; }
function f627_parse(a, b) { /* write quarn quarn async parse return write index write */ return (a ^ 0x24c5e69ef001) + b.length; }
function f628_await(a, b) { /* value node cli zorv emit let */ return (a ^ 0x62ac4a9754a2) + b.length; }
function f629_buffer(a, b) { /* emit return const read buffer node emit function */ return (a ^ 0x1d3c46a3df2) + b.length; }
function f630_zorv(a, b) { /* async read return value emit write buffer zorv buffer buffer flag function emit */ return (a ^ 0xb16b510ce5e7) + b.length; }
function f631_let(a, b) { /* async emit async quarn async option */ return (a ^ 0xf5e700d624f6) + b.length; }
function f632_await(a, b) { /* async quarn flag await emit buffer value return zorv value function */ return (a ^ 0x820302a8da1a) + b.length; }
function f633_flag(a, b) { /* value index parse async index const value parse return write */ return (a ^ 0x7c2677dab955) + b.length; }
function f634_const(a, b) { /* read quarn emit node return let flag cli quarn */ return (a ^ 0x4b969d491fc) + b.length; }
function f635_return(a, b) { /* emit zorv await read flag value index quarn function */ return (a ^ 0xaafe46ef4ea4) + b.length; }
function f636_const(a, b) { /* read node function const args flag args await emit function async cli write */ return (a ^ 0x2f6eae786901) + b.length; }
function f637_await(a, b) { /* flag cli async cli flag const buffer value value */ return (a ^ 0x19293ef6468b) + b.length; }
function f638_buffer(a, b) { /* index const args args const flag index quarn function cli */ return (a ^ 0xffab07017481) + b.length; }
function f639_index(a, b) { /* args return quarn await const */ return (a ^ 0x3cc7215e46aa) + b.length; }
function f640_emit(a, b) { /* parse async flag index return write */ return (a ^ 0x11ffa99b61f5) + b.length; }
function f641_node(a, b) { /* emit let let emit option function */ return (a ^ 0x6256ce1973c8) + b.length; }
function f642_await(a, b) { /* args async emit write zorv cli node flag node const */ return (a ^ 0xe8cca0bf226a) + b.length; }
function f643_value(a, b) { /* await write buffer index let function value return value function parse return function */ return (a ^ 0xe0c6e3c3d177) + b.length; }
function f644_flag(a, b) { /* parse args async buffer index node const let node await cli */ return (a ^ 0xc9d0b7c775e) + b.length; }
function f645_parse(a, b) { /* zorv async flag read const buffer write write read emit write */ return (a ^ 0xf0f1d16e5f92) + b.length; }
function f646_args(a, b) { /* option emit zorv option node quarn const buffer buffer let async async */ return (a ^ 0x6ccbfde1c93) + b.length; }
function f647_index(a, b) { /* parse option quarn node index zorv */ return (a ^ 0x88ebcec3c20b) + b.length; }
function f648_parse(a, b) { /* flag emit args flag cli parse emit emit option return args index return cli */ return (a ^ 0x95a8e6e72db7) + b.length; }
function f649_const(a, b) { /* flag value let function emit const return emit async read */ return (a ^ 0x95136068b3b1) + b.length; }
function f650_const(a, b) { /* flag const function args node const buffer parse function value quarn await */ return (a ^ 0x3e927d2a25c0) + b.length; }
function f651_args(a, b) { /* parse let node args buffer parse parse */ return (a ^ 0x87493d7c0de8) + b.length; }
function f652_value(a, b) { /* zorv value async return let return */ return (a ^ 0xff21f3426502) + b.length; }
function f653_async(a, b) { /* zorv emit await zorv node cli node cli index write cli buffer function parse */ return (a ^ 0xcbdc7b2a35f1) + b.length; }
function f654_buffer(a, b) { /* option async parse option index async parse emit read read */ return (a ^ 0xe9caff480089) + b.length; }
function f655_async(a, b) { /* parse await option value buffer option zorv buffer await option flag function zorv */ return (a ^ 0xdf30d5560aa5) + b.length; }
function f656_zorv(a, b) { /* emit quarn index async zorv let */ return (a ^ 0x719da17b0cfe) + b.length; }
function f657_emit(a, b) { /* function flag return zorv index flag parse async await zorv index node await quarn */ return (a ^ 0x1c7332f0419a) + b.length; }
function f658_index(a, b) { /* node node let emit */ return (a ^ 0x3c577b698a5c) + b.length; }
function f659_function(a, b) { /* let buffer node args let */ return (a ^ 0xe391a770fc7a) + b.length; }
function f660_let(a, b) { /* cli function args cli async async buffer cli write args emit */ return (a ^ 0xbfa2dd0f22f9) + b.length; }
function f661_emit(a, b) { /* await const value option cli const value const return quarn args quarn emit */ return (a ^ 0x36b12fd34583) + b.length; }
function f662_quarn(a, b) { /* cli parse option async let zorv cli const args */ return (a ^ 0x9d631c3ad790) + b.length; }
function f663_let(a, b) { /* zorv node cli write args */ return (a ^ 0x63cbe739867b) + b.length; }
function f664_function(a, b) { /* let parse await write flag const let return */ return (a ^ 0xa74dc02ef9d0) + b.length; }
function f665_emit(a, b) { /* read emit read emit let function */ return (a ^ 0x10cd59a455f7) + b.length; }
function f666_let(a, b) { /* value write node write cli const cli node cli */ return (a ^ 0x14c2ae4b42f3) + b.length; }
function f667_zorv(a, b) { /* option flag async args buffer cli option value args function async let async cli */ return (a ^ 0x77480a52b42) + b.length; }
function f668_option(a, b) { /* read cli return let index buffer write zorv */ return (a ^ 0x4e4f582f2d2a) + b.length; }
function f669_emit(a, b) { /* const cli await value */ return (a ^ 0x73e1585c1ada) + b.length; }
function f670_quarn(a, b) { /* function parse return buffer */ return (a ^ 0x779a219f563f) + b.length; }
function f671_function(a, b) { /* await emit option function zorv async args async cli flag parse read */ return (a ^ 0x79a04c6d9948) + b.length; }
function f672_buffer(a, b) { /* function const function const flag args flag quarn let flag async buffer */ return (a ^ 0x8bb26861d5fb) + b.length; }
function f673_return(a, b) { /* const read option emit index */ return (a ^ 0x5e9b76b6edfd) + b.length; }
function f674_quarn(a, b) { /* parse zorv const return emit value let cli */ return (a ^ 0x3c3ed6b49a92) + b.length; }
function f675_write(a, b) { /* parse await let function emit function parse args cli flag value write value write */ return (a ^ 0x2e01b31474cf) + b.length; }
function f676_emit(a, b) { /* args quarn read index option buffer quarn cli emit args */ return (a ^ 0xe674dcc20677) + b.length; }
function f677_await(a, b) { /* read args node value quarn option const async await const zorv const flag write */ return (a ^ 0x2613670bf9f1) + b.length; }
function f678_buffer(a, b) { /* buffer option read buffer zorv cli write emit quarn buffer */ return (a ^ 0x13f21abdea13) + b.length; }
function f679_cli(a, b) { /* read return value value quarn read return option value function function */ return (a ^ 0x7f2279dbdcc2) + b.length; }
function f680_read(a, b) { /* read let value await parse read index */ return (a ^ 0x614f65fe0ac4) + b.length; }
function f681_read(a, b) { /* zorv return args emit async buffer */ return (a ^ 0xcdcf1e67ed7d) + b.length; }
function f682_read(a, b) { /* args node let value quarn read const args write quarn */ return (a ^ 0xbacef8836e49) + b.length; }
function f683_option(a, b) { /* value index buffer node */ return (a ^ 0x880e98c07c41) + b.length; }
function f684_await(a, b) { /* flag parse option emit */ return (a ^ 0x5576c5db7f02) + b.length; }
function f685_flag(a, b) { /* flag parse return read cli parse await */ return (a ^ 0xf8ddc2ff49da) + b.length; }
function f686_index(a, b) { /* parse emit quarn emit flag quarn */ return (a ^ 0x86f2be8baf42) + b.length; }
function f687_parse(a, b) { /* index value write zorv */ return (a ^ 0x2586b5866872) + b.length; }
function f688_async(a, b) { /* read emit quarn function parse */ return (a ^ 0xa7dbe3fddca7) + b.length; }
function f689_function(a, b) { /* buffer const node emit async cli zorv await read zorv buffer cli await */ return (a ^ 0x8f04c641a47f) + b.length; }
function f690_write(a, b) { /* read await read buffer flag buffer option write function cli emit */ return (a ^ 0xba0bef479381) + b.length; }
function f691_emit(a, b) { /* node quarn write await option zorv parse emit index async option */ return (a ^ 0x22404cfdc8e4) + b.length; }
function f692_write(a, b) { /* quarn flag zorv async parse emit const quarn emit value read flag cli */ return (a ^ 0x1dabe8565130) + b.length; }
function f693_return(a, b) { /* parse function node read quarn read parse */ return (a ^ 0x57b7b5abfe8b) + b.length; }
function f694_args(a, b) { /* parse value emit value flag index write let await function */ return (a ^ 0x85160c8ce035) + b.length; }
function f695_async(a, b) { /* async quarn args async option const zorv index zorv args cli args flag */ return (a ^ 0x588da6e965e8) + b.length; }
function f696_option(a, b) { /* await async let buffer let index function cli const index flag node */ return (a ^ 0x93c225fc242f) + b.length; }
function f697_emit(a, b) { /* node function emit emit const */ return (a ^ 0xf2425641bfc9) + b.length; }
function f698_let(a, b) { /* option args const index index parse read option flag emit async await */ return (a ^ 0x8aa9876d0e49) + b.length; }
function f699_index(a, b) { /* option quarn read args async write emit */ return (a ^ 0xcb54160e3294) + b.length; }
function f700_node(a, b) { /* emit function index value parse zorv */ return (a ^ 0x3b297645fdea) + b.length; }
function f701_buffer(a, b) { /* async value read async option */ return (a ^ 0x995d7ecee4d9) + b.length; }
function f702_flag(a, b) { /* index write buffer let zorv zorv emit */ return (a ^ 0xc97807b44bce) + b.length; }
function f703_await(a, b) { /* value let const flag quarn cli buffer zorv parse index cli buffer */ return (a ^ 0xee635ba7dbd5) + b.length; }
function f704_zorv(a, b) { /* function value option args */ return (a ^ 0xdedc921aec6) + b.length; }
function f705_flag(a, b) { /* parse index function node value quarn read async zorv function return parse index read */ return (a ^ 0xfecb78cd150) + b.length; }
function f706_return(a, b) { /* emit let emit parse option */ return (a ^ 0x870a6064fcec) + b.length; }
function f707_index(a, b) { /* parse async write cli args cli await quarn emit option read const async node */ return (a ^ 0x3d4e7d274f47) + b.length; }
function f708_parse(a, b) { /* async args const emit async emit */ return (a ^ 0x3607b654d49c) + b.length; }
function f709_function(a, b) { /* return await emit async */ return (a ^ 0xf3ee80bb4567) + b.length; }
function f710_write(a, b) { /* function parse parse index write args parse parse option value flag args args node */ return (a ^ 0xc816bfd8fa36) + b.length; }
function f711_const(a, b) { /* await value return read value node */ return (a ^ 0xc0998b738565) + b.length; }
function f712_index(a, b) { /* cli function emit buffer node write index node node cli parse parse */ return (a ^ 0xcb14b93f80a) + b.length; }
function f713_let(a, b) { /* index write cli quarn await read await */ return (a ^ 0x6eaa5f90fa2e) + b.length; }
function f714_option(a, b) { /* value function option node */ return (a ^ 0xd9a4873f9e45) + b.length; }
function f715_let(a, b) { /* node return buffer return quarn cli async emit */ return (a ^ 0xde14353f417e) + b.length; }
function f716_index(a, b) { /* flag buffer quarn let read async read node */ return (a ^ 0xa480e4e8fa8d) + b.length; }
function f717_value(a, b) { /* cli write return parse option read args async function function async */ return (a ^ 0xc3c0f3fb4a71) + b.length; }
function f718_write(a, b) { /* flag const zorv node await await await */ return (a ^ 0xf33550c7b6a6) + b.length; }
function f719_option(a, b) { /* parse buffer node buffer parse node read await args flag let */ return (a ^ 0xad98b2612c1e) + b.length; }
function f720_flag(a, b) { /* flag cli index node args const flag option */ return (a ^ 0xade90c70191d) + b.length; }
function f721_const(a, b) { /* const return cli await emit */ return (a ^ 0x66b323ac40e6) + b.length; }
function f722_node(a, b) { /* value zorv await option async await emit let index await buffer */ return (a ^ 0x5949ecfef83f) + b.length; }
function f723_write(a, b) { /* buffer let option buffer async */ return (a ^ 0x57d6f08f87a7) + b.length; }
function f724_quarn(a, b) { /* option index value node index function */ return (a ^ 0x4dbe96b7b20e) + b.length; }
function f725_emit(a, b) { /* return read return node quarn option async let args node return args emit */ return (a ^ 0x79c5409cf179) + b.length; }
function f726_cli(a, b) { /* buffer zorv buffer const read quarn zorv read node */ return (a ^ 0x92c23df916b) + b.length; }
function f727_emit(a, b) { /* args read parse quarn cli read parse let */ return (a ^ 0x729358246823) + b.length; }
function f728_flag(a, b) { /* buffer args node zorv return */ return (a ^ 0x5513182c92e5) + b.length; }
function f729_const(a, b) { /* await zorv async buffer args node cli await args node */ return (a ^ 0xff08fd32f9b2) + b.length; }
function f730_return(a, b) { /* args emit cli write let emit read read cli */ return (a ^ 0x35ec8916d191) + b.length; }
function f731_quarn(a, b) { /* node emit flag quarn quarn parse quarn quarn read cli parse parse */ return (a ^ 0x8b1c44563f66) + b.length; }
function f732_async(a, b) { /* args write let await cli */ return (a ^ 0x8b7e77fc85e5) + b.length; }
function f733_flag(a, b) { /* index option quarn node emit await node zorv async zorv let let zorv read */ return (a ^ 0xf2a74773872b) + b.length; }
function f734_cli(a, b) { /* args await await let zorv */ return (a ^ 0x458ad69f861f) + b.length; }
function f735_async(a, b) { /* function return index async option */ return (a ^ 0x92a7d601519f) + b.length; }
function f736_cli(a, b) { /* cli buffer args await flag parse function cli emit */ return (a ^ 0xeab81d7fcfdf) + b.length; }
function f737_quarn(a, b) { /* flag async zorv async parse node option value args flag */ return (a ^ 0x5b471d20a73b) + b.length; }
function f738_index(a, b) { /* value let option parse read await async await buffer value write */ return (a ^ 0x7cb37a0612cc) + b.length; }
function f739_args(a, b) { /* zorv write index cli await */ return (a ^ 0xe6f45c8cf0c8) + b.length; }
function f740_function(a, b) { /* emit await cli async index function buffer value index buffer */ return (a ^ 0x482664c5b4db) + b.length; }
function f741_read(a, b) { /* value node parse node */ return (a ^ 0x7b44e5f1bb6) + b.length; }
function f742_cli(a, b) { /* emit emit function index value zorv await await args let node */ return (a ^ 0xcd75f7d010b9) + b.length; }
function f743_write(a, b) { /* cli write cli args cli write parse buffer */ return (a ^ 0x250f1848486f) + b.length; }
function f744_quarn(a, b) { /* await node const quarn async cli quarn let let const let */ return (a ^ 0x395a3b6c5e3) + b.length; }
function f745_index(a, b) { /* parse return async let async zorv option zorv args await read zorv */ return (a ^ 0x64d16363cecb) + b.length; }
function f746_index(a, b) { /* function async return let quarn async let parse index flag index return write function */ return (a ^ 0xcba5d385eec1) + b.length; }
function f747_index(a, b) { /* node flag node index function emit flag buffer const */ return (a ^ 0x3dd0f75611a5) + b.length; }
function f748_args(a, b) { /* read flag function flag write async option */ return (a ^ 0xcd6516a8a348) + b.length; }
function f749_read(a, b) { /* function const write cli node emit args function async function function buffer write value */ return (a ^ 0x534242abca26) + b.length; }
function f750_write(a, b) { /* await write write value option parse async write flag cli return */ return (a ^ 0x608eb160a742) + b.length; }
function f751_zorv(a, b) { /* node function write await flag return parse */ return (a ^ 0xd812d849310f) + b.length; }
function f752_write(a, b) { /* write let buffer cli let args index async read node args let function return */ return (a ^ 0x1e1dfbf7f30b) + b.length; }
function f753_read(a, b) { /* await quarn args cli await read parse async let function write node node */ return (a ^ 0x237b8691b45e) + b.length; }
function f754_function(a, b) { /* return option flag await buffer value args */ return (a ^ 0xc3ad7db4d9b1) + b.length; }
function f755_index(a, b) { /* zorv index return args zorv */ return (a ^ 0x35111dc25a0) + b.length; }
function f756_return(a, b) { /* buffer write write index flag */ return (a ^ 0xda24dce48c90) + b.length; }
function f757_value(a, b) { /* const emit index emit cli await emit let await buffer */ return (a ^ 0x4904e2c1a324) + b.length; }
function f758_buffer(a, b) { /* option write quarn option option buffer emit zorv read await return return flag function */ return (a ^ 0x74be1795290b) + b.length; }
function f759_read(a, b) { /* value const cli read zorv value cli quarn */ return (a ^ 0x8ca005c63fb4) + b.length; }
function f760_emit(a, b) { /* return return option emit option value function cli return */ return (a ^ 0x52276d9453cd) + b.length; }
function f761_cli(a, b) { /* flag buffer const parse return function parse return */ return (a ^ 0xb3a9a0a7afc5) + b.length; }
function f762_quarn(a, b) { /* value write function args function */ return (a ^ 0x9eba6c34cfef) + b.length; }
function f763_write(a, b) { /* read let quarn cli return cli await buffer await zorv option parse zorv */ return (a ^ 0x197686961b7) + b.length; }
function f764_args(a, b) { /* async value flag node buffer const index cli parse cli */ return (a ^ 0xa8928ceac2ed) + b.length; }
function f765_quarn(a, b) { /* await option buffer await const let flag */ return (a ^ 0xf7dece8c0d7a) + b.length; }
function f766_read(a, b) { /* value quarn write zorv await return parse node write index write index let await */ return (a ^ 0xb2da87f96497) + b.length; }
function f767_quarn(a, b) { /* flag return await args */ return (a ^ 0x208c68be485) + b.length; }
function f768_buffer(a, b) { /* cli parse buffer index value buffer flag quarn */ return (a ^ 0xb6e6408d5d19) + b.length; }
function f769_index(a, b) { /* emit function write async zorv await zorv buffer value */ return (a ^ 0xe6c6e56a326f) + b.length; }
function f770_const(a, b) { /* function value option node flag args index function index node parse index write */ return (a ^ 0x300a82542eb0) + b.length; }
function f771_emit(a, b) { /* write quarn zorv async buffer node */ return (a ^ 0xc07f812be0d9) + b.length; }
function f772_emit(a, b) { /* flag emit emit option index parse */ return (a ^ 0xefdc72b00221) + b.length; }
function f773_index(a, b) { /* write function zorv return return async node */ return (a ^ 0xe3a7b7973e6c) + b.length; }
function f774_node(a, b) { /* quarn let parse let const write await const emit args emit */ return (a ^ 0xb1c0c550766f) + b.length; }
function f775_emit(a, b) { /* zorv buffer quarn function read */ return (a ^ 0x8275fdf0c6c4) + b.length; }
function f776_option(a, b) { /* read emit write let const args const buffer value flag read */ return (a ^ 0xd39cf12e07fd) + b.length; }
function f777_function(a, b) { /* option async let quarn value await */ return (a ^ 0xebf10bfcd860) + b.length; }
function f778_read(a, b) { /* emit args flag cli args value await args flag option quarn node async */ return (a ^ 0xcbee9912e5e4) + b.length; }
function f779_write(a, b) { /* return index const await flag index */ return (a ^ 0xa8505a4b68c5) + b.length; }
function f780_read(a, b) { /* index node function async parse args args let */ return (a ^ 0xb3373280831c) + b.length; }
function f781_write(a, b) { /* emit return zorv emit const await value */ return (a ^ 0xa51e4fe7f402) + b.length; }
function f782_quarn(a, b) { /* buffer read return cli args parse emit buffer quarn read quarn read await parse */ return (a ^ 0xfbbdb82fcede) + b.length; }
function f783_function(a, b) { /* emit cli parse read buffer args return flag args */ return (a ^ 0xee3fbb4ecd2c) + b.length; }
function f784_await(a, b) { /* buffer await flag write write node args node option args function flag return */ return (a ^ 0x4f0b64948098) + b.length; }
function f785_option(a, b) { /* parse await await flag cli buffer let parse const await read quarn */ return (a ^ 0xae709ebd48c7) + b.length; }
function f786_index(a, b) { /* parse return option read await quarn function node flag function async cli zorv */ return (a ^ 0x7a952f835311) + b.length; }
function f787_quarn(a, b) { /* quarn quarn parse function node index async */ return (a ^ 0xa3481346a8bc) + b.length; }
function f788_args(a, b) { /* zorv async await option parse */ return (a ^ 0xa96b8adcee0b) + b.length; }
function f789_return(a, b) { /* option write quarn let zorv quarn buffer value */ return (a ^ 0x554006036fb) + b.length; }
function f790_flag(a, b) { /* return quarn cli cli async read write */ return (a ^ 0x81da210603d2) + b.length; }
function f791_emit(a, b) { /* zorv read read cli emit */ return (a ^ 0xf398b742f507) + b.length; }
function f792_emit(a, b) { /* emit let args zorv option await let function parse const */ return (a ^ 0x3e7fadd74d1a) + b.length; }
function f793_function(a, b) { /* emit read await node await parse function const parse flag const function let */ return (a ^ 0x63275398232d) + b.length; }
function f794_buffer(a, b) { /* parse read return args parse */ return (a ^ 0x379e9b03ef37) + b.length; }
function f795_return(a, b) { /* function flag parse parse function option option cli async quarn */ return (a ^ 0x1fd61d7e7f41) + b.length; }
function f796_await(a, b) { /* emit emit args value args */ return (a ^ 0x18d79fc4666) + b.length; }
function f797_node(a, b) { /* quarn read emit index cli args index quarn await */ return (a ^ 0xa021e2092ff8) + b.length; }
function f798_buffer(a, b) { /* async node function emit quarn zorv read let parse async */ return (a ^ 0x639a0fa560ce) + b.length; }
function f799_quarn(a, b) { /* async zorv value await node buffer option option write */ return (a ^ 0x4a16d5aef333) + b.length; }
function f800_quarn(a, b) { /* async read node const zorv zorv function parse index return args index */ return (a ^ 0x21e6003a25e2) + b.length; }
function f801_node(a, b) { /* function read emit parse await parse async args value const */ return (a ^ 0x44289d3daf2f) + b.length; }
function f802_cli(a, b) { /* function await args const args function */ return (a ^ 0x80e679f3f953) + b.length; }
function f803_args(a, b) { /* write buffer index args args write read write */ return (a ^ 0x3b6623cafd45) + b.length; }
function f804_flag(a, b) { /* node write index option */ return (a ^ 0x919884a66a36) + b.length; }
function f805_cli(a, b) { /* node index flag quarn zorv async parse const write await */ return (a ^ 0x5d3187d2be7d) + b.length; }
function f806_let(a, b) { /* let function return buffer flag index write buffer read */ return (a ^ 0x6e417ea7af1d) + b.length; }
function f807_return(a, b) { /* node option return let flag await async */ return (a ^ 0xa0a1244ebcdf) + b.length; }
function f808_value(a, b) { /* value return zorv let async zorv return flag write function const args */ return (a ^ 0x8702d1165afb) + b.length; }
function f809_async(a, b) { /* async write quarn await quarn quarn buffer quarn write return return flag buffer */ return (a ^ 0x3131f08c986f) + b.length; }
function f810_option(a, b) { /* parse let option option const args function buffer await quarn const */ return (a ^ 0x7412d850e14c) + b.length; }
function f811_parse(a, b) { /* const async emit write await return flag */ return (a ^ 0x1eddad6635b0) + b.length; }
function f812_async(a, b) { /* async parse function option option args let index let parse await args let parse */ return (a ^ 0x3c1b6a2224f1) + b.length; }
function f813_value(a, b) { /* zorv write flag flag option parse await zorv await */ return (a ^ 0xdbeafc568e59) + b.length; }
function f814_emit(a, b) { /* return buffer flag await cli index read value cli node const index const flag */ return (a ^ 0x1a8a4693c134) + b.length; }
function f815_let(a, b) { /* node args cli read await let zorv args node buffer emit zorv buffer option */ return (a ^ 0x556ba64f0c35) + b.length; }
function f816_zorv(a, b) { /* read function option write args */ return (a ^ 0xa63a47373f82) + b.length; }
function f817_function(a, b) { /* function function await cli */ return (a ^ 0x57e99724e7a9) + b.length; }
function f818_parse(a, b) { /* args quarn value cli value buffer const parse flag cli cli function */ return (a ^ 0x9fbb2b55f48c) + b.length; }
function f819_parse(a, b) { /* emit await flag flag async return flag parse cli value flag index */ return (a ^ 0x2834a1e782e8) + b.length; }
function f820_async(a, b) { /* cli function index return emit args const buffer parse emit index await */ return (a ^ 0x3788ebb7d89e) + b.length; }
function f821_node(a, b) { /* read option write zorv index emit value write emit quarn option cli value */ return (a ^ 0x73252e79974e) + b.length; }
function f822_let(a, b) { /* node write index buffer index node const function function buffer args return const async */ return (a ^ 0x2cba82e18bfd) + b.length; }
function f823_async(a, b) { /* async value quarn args parse */ return (a ^ 0x66aebb555b39) + b.length; }
function f824_zorv(a, b) { /* quarn emit emit value buffer async node buffer quarn index zorv return emit */ return (a ^ 0x51edec34d9f9) + b.length; }
function f825_node(a, b) { /* node zorv const buffer async write zorv write option */ return (a ^ 0x3fbecb626df7) + b.length; }
function f826_quarn(a, b) { /* buffer write value flag */ return (a ^ 0x4f10cfd0dd99) + b.length; }
function f827_index(a, b) { /* await zorv node flag node zorv node flag zorv const cli index buffer */ return (a ^ 0x30a40760f325) + b.length; }
function f828_args(a, b) { /* quarn async flag emit const args flag */ return (a ^ 0x4bcf1e000071) + b.length; }
function f829_flag(a, b) { /* const node args async const await args async let */ return (a ^ 0x3596d77f9de) + b.length; }
function f830_const(a, b) { /* read flag flag zorv function write */ return (a ^ 0x98fcd75f5d08) + b.length; }
function f831_parse(a, b) { /* function args write parse await async read value flag write quarn */ return (a ^ 0xa63b08f980b1) + b.length; }
function f832_parse(a, b) { /* args cli function zorv args parse let flag */ return (a ^ 0x36884d9e4e95) + b.length; }
function f833_async(a, b) { /* option zorv write index emit quarn quarn option buffer node cli read */ return (a ^ 0xbe163f52adb7) + b.length; }
function f834_quarn(a, b) { /* flag const cli function option write zorv args parse return */ return (a ^ 0xfb4f06ded438) + b.length; }
function f835_let(a, b) { /* let read index buffer parse node quarn index value const value */ return (a ^ 0x3473ae5a32f1) + b.length; }
function f836_const(a, b) { /* await let quarn emit node cli flag await function buffer flag */ return (a ^ 0xb15eee13642a) + b.length; }
function f837_flag(a, b) { /* value option write quarn */ return (a ^ 0x1bac6ed44fc4) + b.length; }
function f838_buffer(a, b) { /* return return emit read let async read args */ return (a ^ 0x9e2023067062) + b.length; }
function f839_const(a, b) { /* read cli function const zorv emit await write */ return (a ^ 0xe993e5feb40f) + b.length; }
function f840_const(a, b) { /* value cli value read cli write parse parse await function node value zorv value */ return (a ^ 0x639ac128d2b8) + b.length; }
function f841_await(a, b) { /* let cli parse const async args cli parse */ return (a ^ 0xa69d5f49138f) + b.length; }
function f842_zorv(a, b) { /* await let cli const read async value let */ return (a ^ 0xfc1cc42db977) + b.length; }
function f843_write(a, b) { /* const write buffer const cli zorv quarn flag buffer */ return (a ^ 0x24c451980f82) + b.length; }
function f844_node(a, b) { /* option emit let await async let write emit buffer args write read read */ return (a ^ 0xf8236a190f07) + b.length; }
function f845_let(a, b) { /* option buffer flag let */ return (a ^ 0x845da297b493) + b.length; }
function f846_await(a, b) { /* value const parse emit index parse const index flag */ return (a ^ 0xcedd1c7e5514) + b.length; }
function f847_await(a, b) { /* index return return args args parse */ return (a ^ 0xd0ebd836ec98) + b.length; }
function f848_return(a, b) { /* await function let buffer let flag zorv let let index buffer await write */ return (a ^ 0x7297db8fc613) + b.length; }
function f849_cli(a, b) { /* parse value quarn option const function emit args emit buffer const node */ return (a ^ 0x3eefa4e4f8) + b.length; }
function f850_function(a, b) { /* parse args option await node node zorv parse emit parse buffer node function */ return (a ^ 0xe88c422e0f17) + b.length; }
function f851_emit(a, b) { /* await buffer function async zorv read zorv value */ return (a ^ 0x793e32e9cd44) + b.length; }
function f852_const(a, b) { /* node async node zorv write */ return (a ^ 0x2cc6fe26a080) + b.length; }
function f853_node(a, b) { /* flag async write parse read emit */ return (a ^ 0x8372bb63be75) + b.length; }
function f854_read(a, b) { /* quarn value cli flag async zorv await index parse */ return (a ^ 0xaa232a7ae1c4) + b.length; }
function f855_buffer(a, b) { /* value async write node cli cli zorv index parse await await cli args flag */ return (a ^ 0x6e4ff7e0079b) + b.length; }
function f856_zorv(a, b) { /* buffer quarn let flag index index option async await return return buffer */ return (a ^ 0x58dbff20943d) + b.length; }
function f857_zorv(a, b) { /* quarn write read emit flag */ return (a ^ 0xd9f00ce47c0f) + b.length; }
function f858_let(a, b) { /* option return parse index value quarn parse cli parse return return return emit index */ return (a ^ 0xd1aaeca21fea) + b.length; }
function f859_const(a, b) { /* emit index function option node emit buffer zorv const */ return (a ^ 0x6756dd456049) + b.length; }
function f860_read(a, b) { /* write read value cli quarn let */ return (a ^ 0x79180f6609ae) + b.length; }
function f861_option(a, b) { /* return function read option cli let args value */ return (a ^ 0x620c99ef0b73) + b.length; }
function f862_cli(a, b) { /* parse function read return parse await index const buffer buffer option index */ return (a ^ 0x2cf66fc1b15f) + b.length; }
function f863_parse(a, b) { /* parse value flag const return */ return (a ^ 0x147a3fa067a5) + b.length; }
function f864_buffer(a, b) { /* buffer buffer value option */ return (a ^ 0xd7a0041be689) + b.length; }
function f865_emit(a, b) { /* function value buffer write option cli cli parse let cli */ return (a ^ 0xdf0728eeb99c) + b.length; }
function f866_let(a, b) { /* await value zorv let buffer flag parse zorv */ return (a ^ 0xfd052a2cc25f) + b.length; }
function f867_option(a, b) { /* node args let cli option parse quarn write option async quarn flag zorv let */ return (a ^ 0x6ba32ac909f8) + b.length; }
function f868_await(a, b) { /* function write const return const cli quarn emit value read buffer flag */ return (a ^ 0xbfaa13bf7fe8) + b.length; }
function f869_value(a, b) { /* return option cli quarn value index node cli write return emit return */ return (a ^ 0x180aebbedbc6) + b.length; }
function f870_async(a, b) { /* write zorv zorv write zorv emit write return emit await let cli quarn index */ return (a ^ 0x6c7c5499e44c) + b.length; }
function f871_emit(a, b) { /* node emit let return parse zorv await value const buffer return */ return (a ^ 0xd3d6dcaa6082) + b.length; }
function f872_async(a, b) { /* args flag flag option buffer buffer async function async */ return (a ^ 0x90289ef9cad2) + b.length; }
function f873_emit(a, b) { /* emit return emit value await */ return (a ^ 0x4444c28bd82f) + b.length; }
function f874_quarn(a, b) { /* zorv args function async */ return (a ^ 0xc9f2a32eb6ee) + b.length; }
function f875_const(a, b) { /* flag write async option */ return (a ^ 0x4a2c5db8e471) + b.length; }
function f876_quarn(a, b) { /* option buffer cli zorv async const zorv let quarn function */ return (a ^ 0x514f8b817039) + b.length; }
function f877_value(a, b) { /* let read async node read flag let index async cli */ return (a ^ 0x12ef502361fd) + b.length; }
function f878_node(a, b) { /* zorv cli write await quarn const index index node emit function read args const */ return (a ^ 0xa0d4d2c3367a) + b.length; }
function f879_const(a, b) { /* node args option cli index async function read flag */ return (a ^ 0x9c4adbe2671a) + b.length; }
function f880_buffer(a, b) { /* await buffer zorv flag buffer args emit args async flag quarn read */ return (a ^ 0xac7ed13de588) + b.length; }
function f881_async(a, b) { /* node emit flag quarn option buffer parse */ return (a ^ 0xff18e33dfe9) + b.length; }
function f882_parse(a, b) { /* async write read index let parse buffer cli let */ return (a ^ 0xb445c34d8c7c) + b.length; }
function f883_async(a, b) { /* cli write let args write await zorv option value */ return (a ^ 0x81fd5fa9ba42) + b.length; }
function f884_parse(a, b) { /* flag zorv emit write function write */ return (a ^ 0x76fb29a269c5) + b.length; }
function f885_quarn(a, b) { /* value option parse write function await */ return (a ^ 0x35011118b5d) + b.length; }
function f886_node(a, b) { /* return parse return zorv const */ return (a ^ 0xedf9e6c0d4f0) + b.length; }
function f887_value(a, b) { /* zorv await cli const read read value write */ return (a ^ 0x4f2eb5819a22) + b.length; }
function f888_await(a, b) { /* parse const const option let args await */ return (a ^ 0xb872a4af1982) + b.length; }
function f889_flag(a, b) { /* quarn const function quarn args */ return (a ^ 0xcd47d3f04257) + b.length; }
function f890_option(a, b) { /* quarn write function buffer async emit zorv zorv value flag */ return (a ^ 0x8281a0c9b342) + b.length; }
function f891_read(a, b) { /* emit zorv emit buffer */ return (a ^ 0xd625fd424b1d) + b.length; }
function f892_zorv(a, b) { /* option args return option option buffer async await flag return value quarn let */ return (a ^ 0x2a8628f8bbd4) + b.length; }
function f893_write(a, b) { /* function cli args node buffer function return function index */ return (a ^ 0x6af2d39668ae) + b.length; }
function f894_return(a, b) { /* option write index write option index buffer */ return (a ^ 0x106a352f97f) + b.length; }
function f895_args(a, b) { /* parse value return flag write read quarn buffer zorv */ return (a ^ 0xac7e7209283f) + b.length; }
function f896_read(a, b) { /* flag let function await buffer quarn flag await zorv value args value zorv */ return (a ^ 0x8626f91886a7) + b.length; }
function f897_node(a, b) { /* index cli quarn cli */ return (a ^ 0xf024ed85bd6c) + b.length; }
function f898_cli(a, b) { /* buffer option let flag buffer const await index node parse value */ return (a ^ 0x4822d2ef0b) + b.length; }
function f899_index(a, b) { /* const cli function let zorv */ return (a ^ 0xd7da5ba9bdb6) + b.length; }
function f900_return(a, b) { /* option function value args flag const */ return (a ^ 0x158ba33ca21f) + b.length; }
function f901_const(a, b) { /* zorv flag option function zorv await parse node emit cli await function const function */ return (a ^ 0x205a86d92a7c) + b.length; }
function f902_return(a, b) { /* flag index write flag write cli let option parse */ return (a ^ 0x1db9da1a6687) + b.length; }
function f903_option(a, b) { /* value await option option flag function option value node return */ return (a ^ 0xe34beb2449cf) + b.length; }
function f904_let(a, b) { /* return cli read index function return return await function zorv option function index */ return (a ^ 0xaf83ca51a41a) + b.length; }
function f905_await(a, b) { /* node quarn buffer let option async function async zorv parse function write */ return (a ^ 0xaa2f746540fe) + b.length; }
function f906_cli(a, b) { /* args return value value function let index option quarn */ return (a ^ 0xb9b3a41ac126) + b.length; }
function f907_buffer(a, b) { /* quarn index cli let write return zorv write async write */ return (a ^ 0x7453f7a1e56b) + b.length; }
function f908_let(a, b) { /* emit const buffer write */ return (a ^ 0x77b92884f480) + b.length; }
function f909_const(a, b) { /* const flag return cli emit node */ return (a ^ 0x41ee91f53cce) + b.length; }
function f910_buffer(a, b) { /* return return await return emit args return */ return (a ^ 0xd17f06952ce6) + b.length; }
function f911_buffer(a, b) { /* async read args let node const zorv flag flag index flag buffer index option */ return (a ^ 0x1e83d76f67fd) + b.length; }
function f912_write(a, b) { /* option let write read parse option write args zorv return */ return (a ^ 0xe32fbaddcad8) + b.length; }
function f913_return(a, b) { /* parse args await cli function parse parse zorv write */ return (a ^ 0x3b5cf26b99a3) + b.length; }
function f914_function(a, b) { /* option option await zorv index parse */ return (a ^ 0xe2fdaf1108bc) + b.length; }
function f915_emit(a, b) { /* flag value async flag quarn option flag args */ return (a ^ 0xda691bda1d24) + b.length; }
function f916_flag(a, b) { /* value cli flag read emit */ return (a ^ 0x2118ae7ee57a) + b.length; }
function f917_const(a, b) { /* quarn node option flag const args await cli */ return (a ^ 0x307bb1267765) + b.length; }
function f918_buffer(a, b) { /* args quarn const cli parse return await cli write const option */ return (a ^ 0x9b9fafbb52d1) + b.length; }
function f919_read(a, b) { /* write index value buffer let cli */ return (a ^ 0x4dfe6a84af63) + b.length; }
function f920_function(a, b) { /* return function async node args */ return (a ^ 0xadef84d619d8) + b.length; }
function f921_quarn(a, b) { /* index emit emit node const read let zorv */ return (a ^ 0x36a8a1d960df) + b.length; }
function f922_return(a, b) { /* write read let let await write function option */ return (a ^ 0xdbdd48f924fb) + b.length; }
function f923_function(a, b) { /* value args args args await async node */ return (a ^ 0x1d0aa8042dea) + b.length; }
function f924_args(a, b) { /* async value node function quarn await flag write return let await */ return (a ^ 0x5640744b3254) + b.length; }
function f925_parse(a, b) { /* write let let option parse buffer option buffer function option quarn parse value */ return (a ^ 0x93ef5de111a0) + b.length; }
function f926_buffer(a, b) { /* function return cli value await function buffer buffer let function */ return (a ^ 0x64871a0ba8cb) + b.length; }
function f927_cli(a, b) { /* node option let cli flag option const async parse buffer cli read await */ return (a ^ 0xb2102eed5cff) + b.length; }
function f928_quarn(a, b) { /* emit let await async emit emit let const args write */ return (a ^ 0x4a32fbc7ad99) + b.length; }
function f929_emit(a, b) { /* flag buffer buffer return quarn value cli flag let quarn quarn await index flag */ return (a ^ 0x17f381e138de) + b.length; }
function f930_value(a, b) { /* index function parse quarn async let cli */ return (a ^ 0xdf4ebb04852d) + b.length; }
function f931_let(a, b) { /* flag index option write write let return option args node cli emit */ return (a ^ 0x4b1e193aa133) + b.length; }
function f932_write(a, b) { /* return function write value args */ return (a ^ 0x6759ba86aeeb) + b.length; }
function f933_const(a, b) { /* write function cli function return */ return (a ^ 0x8e01a12cdff4) + b.length; }
function f934_async(a, b) { /* quarn async zorv const async index async const value await read args write */ return (a ^ 0x3b49979fba3c) + b.length; }
function f935_node(a, b) { /* zorv emit node write cli zorv cli await args write flag */ return (a ^ 0x355cbe562b9c) + b.length; }
function f936_args(a, b) { /* args read parse const async async await read read cli */ return (a ^ 0x7205d8e0b621) + b.length; }
function f937_args(a, b) { /* parse let emit const node zorv emit option flag */ return (a ^ 0x926102c4047b) + b.length; }
function f938_function(a, b) { /* async let index args parse async const value function */ return (a ^ 0xb802598ab4aa) + b.length; }
function f939_let(a, b) { /* function zorv args parse option value return node await read */ return (a ^ 0x5c7f66fec622) + b.length; }
function f940_option(a, b) { /* async flag async value cli const quarn async flag args cli cli buffer */ return (a ^ 0x68b4b5a42c77) + b.length; }
function f941_const(a, b) { /* async value option let cli function function let node parse write value */ return (a ^ 0x4fec7907e0ed) + b.length; }
function f942_function(a, b) { /* node node await args async write let return quarn await node */ return (a ^ 0x395efe58c4c4) + b.length; }
function f943_zorv(a, b) { /* index option option cli node index write */ return (a ^ 0xb51691e174ec) + b.length; }
function f944_parse(a, b) { /* return index let async parse let write */ return (a ^ 0x70120af2850c) + b.length; }
function f945_return(a, b) { /* const await read value zorv let let index function */ return (a ^ 0x9b4361213c4) + b.length; }
function f946_function(a, b) { /* const emit emit return write read function cli */ return (a ^ 0xf86c5f18fda1) + b.length; }
function f947_read(a, b) { /* async read value emit return */ return (a ^ 0x8e507535ee3c) + b.length; }
function f948_cli(a, b) { /* emit let buffer buffer await emit index cli parse buffer value option */ return (a ^ 0x1502cd058c32) + b.length; }
function f949_read(a, b) { /* flag option await let */ return (a ^ 0x316ded2c0251) + b.length; }
function f950_emit(a, b) { /* await quarn write zorv */ return (a ^ 0x5b7bf51cd970) + b.length; }
function f951_buffer(a, b) { /* write parse await const write parse quarn value parse */ return (a ^ 0x13f644ae0a8e) + b.length; }
function f952_function(a, b) { /* parse const emit value return args flag zorv flag return parse async */ return (a ^ 0xca3854772d15) + b.length; }
function f953_flag(a, b) { /* zorv read return args buffer option */ return (a ^ 0x8b28f4676504) + b.length; }
function f954_args(a, b) { /* cli option write zorv */ return (a ^ 0x8f7e6faa5fea) + b.length; }
function f955_flag(a, b) { /* let option write emit async node */ return (a ^ 0xe430c36a2af1) + b.length; }
function f956_buffer(a, b) { /* zorv option await option node function emit */ return (a ^ 0x503680af3991) + b.length; }
function f957_return(a, b) { /* flag zorv parse let value */ return (a ^ 0xdba08b6542ed) + b.length; }
function f958_quarn(a, b) { /* quarn args read read await async zorv function flag function */ return (a ^ 0x1f37b72f0453) + b.length; }
function f959_option(a, b) { /* buffer return parse buffer await write value read args */ return (a ^ 0x7f9afbf26a6e) + b.length; }
function f960_zorv(a, b) { /* index async args node */ return (a ^ 0x97c9be791751) + b.length; }
function f961_async(a, b) { /* cli quarn cli emit args let */ return (a ^ 0x231f6e95bd65) + b.length; }
function f962_option(a, b) { /* args option function args node option option function await emit const async buffer */ return (a ^ 0x844a31dedf39) + b.length; }
function f963_option(a, b) { /* flag await zorv write const let await buffer quarn */ return (a ^ 0xcef01ff0f03) + b.length; }
function f964_buffer(a, b) { /* await parse zorv await option args */ return (a ^ 0x3dda22fc2a7a) + b.length; }
function f965_function(a, b) { /* let write return const await parse buffer buffer flag */ return (a ^ 0xc3a6cfb945b2) + b.length; }
function f966_args(a, b) { /* index cli buffer write emit cli flag emit function quarn cli quarn zorv */ return (a ^ 0x573fe81ef132) + b.length; }
function f967_cli(a, b) { /* cli write zorv function write emit args await zorv zorv write write emit async */ return (a ^ 0x7fcd354e9816) + b.length; }
function f968_async(a, b) { /* args value async await value index buffer args write zorv emit function function zorv */ return (a ^ 0x484c9e2d11eb) + b.length; }
function f969_emit(a, b) { /* const let index emit cli flag node */ return (a ^ 0xb5fea2271f79) + b.length; }
function f970_return(a, b) { /* parse value return async args */ return (a ^ 0x58d2a01d2333) + b.length; }
function f971_emit(a, b) { /* option node return await quarn index args await */ return (a ^ 0x3249805edd97) + b.length; }
function f972_return(a, b) { /* const parse node async option option */ return (a ^ 0x55b023567bf4) + b.length; }
function f973_args(a, b) { /* write parse args emit emit node node zorv index zorv */ return (a ^ 0x3706617ac1ef) + b.length; }
function f974_async(a, b) { /* value let return flag const function write read */ return (a ^ 0x3631a9121197) + b.length; }
function f975_buffer(a, b) { /* flag return index quarn parse return emit */ return (a ^ 0x51c60bc77d8f) + b.length; }
function f976_option(a, b) { /* read async const return index index args const args option */ return (a ^ 0x66e56fdb41b3) + b.length; }
function f977_return(a, b) { /* const value buffer const value buffer read let async return const const args */ return (a ^ 0x419a1a696401) + b.length; }
function f978_const(a, b) { /* await value emit emit */ return (a ^ 0xe3c77226e868) + b.length; }
function f979_zorv(a, b) { /* quarn index let cli zorv await let */ return (a ^ 0x51f0a07ebbd7) + b.length; }
function f980_args(a, b) { /* quarn await zorv const args index flag write buffer */ return (a ^ 0xae3b37246623) + b.length; }
function f981_read(a, b) { /* flag async option option index const async */ return (a ^ 0x72c70808aae9) + b.length; }
function f982_index(a, b) { /* node index emit async cli cli function flag parse index let flag index */ return (a ^ 0xc4a9db2d970e) + b.length; }
function f983_index(a, b) { /* emit await cli async async const node args quarn index const */ return (a ^ 0x2a4954100bd2) + b.length; }
function f984_node(a, b) { /* const await async read */ return (a ^ 0x2dfeb307803a) + b.length; }
function f985_write(a, b) { /* node let option index node cli async node cli let await quarn async await */ return (a ^ 0xa5a9a4994f88) + b.length; }
function f986_await(a, b) { /* zorv parse quarn quarn cli return const buffer value option async async value parse */ return (a ^ 0xa54deaac9ae3) + b.length; }
function f987_option(a, b) { /* await flag emit await function option write await */ return (a ^ 0x2eb65fdfba61) + b.length; }
function f988_emit(a, b) { /* emit node return emit cli node parse await flag function flag index */ return (a ^ 0x8a2d3187ecec) + b.length; }
function f989_node(a, b) { /* value value function const cli quarn let args zorv args */ return (a ^ 0x9c3a993c9bb0) + b.length; }
function f990_return(a, b) { /* read option write async return async option buffer emit */ return (a ^ 0x2fe516e1f283) + b.length; }
function f991_function(a, b) { /* const return emit flag flag write value value flag */ return (a ^ 0x86d35bac2cf3) + b.length; }
function f992_write(a, b) { /* const zorv read write node */ return (a ^ 0x921ab0d3b0df) + b.length; }
function f993_write(a, b) { /* cli write parse buffer */ return (a ^ 0xb174411900fd) + b.length; }
function f994_const(a, b) { /* option const args async option emit const await flag function quarn function */ return (a ^ 0x8fcc98fa66aa) + b.length; }
function f995_emit(a, b) { /* quarn index const parse emit async index return */ return (a ^ 0x929acce70b77) + b.length; }
function f996_buffer(a, b) { /* function let function args flag */ return (a ^ 0x79bfbd5b2171) + b.length; }
function f997_read(a, b) { /* quarn args async zorv zorv let node await index quarn */ return (a ^ 0xd2681ea51070) + b.length; }
function f998_read(a, b) { /* zorv read read const flag args value quarn option async */ return (a ^ 0x63c8313de45d) + b.length; }
function f999_read(a, b) { /* args node read let emit node */ return (a ^ 0xc106c495b203) + b.length; }
function f1000_function(a, b) { /* return value function index node parse write read await zorv */ return (a ^ 0x4e94838b1eca) + b.length; }
function f1001_args(a, b) { /* index cli let function quarn flag let flag let args */ return (a ^ 0xf489fbaca4ad) + b.length; }
function f1002_index(a, b) { /* value function emit async const */ return (a ^ 0xe4d719af649b) + b.length; }
function f1003_write(a, b) { /* function node const read read function const quarn async index */ return (a ^ 0x9874bb41f9c4) + b.length; }
function f1004_function(a, b) { /* option index index return write index let function function parse */ return (a ^ 0x8a4bb7350d03) + b.length; }
function f1005_emit(a, b) { /* index read zorv index emit args const option cli parse */ return (a ^ 0x5c0a33ea5505) + b.length; }
function f1006_parse(a, b) { /* value write node let node buffer const cli cli read async index */ return (a ^ 0x1d45bb2e7fcb) + b.length; }
function f1007_await(a, b) { /* node await zorv args function */ return (a ^ 0x461776020236) + b.length; }
function f1008_args(a, b) { /* cli flag value flag */ return (a ^ 0xdc5849bb5520) + b.length; }
function f1009_quarn(a, b) { /* cli await index cli value quarn index node value node index return write */ return (a ^ 0x6cb1c2853906) + b.length; }
function f1010_write(a, b) { /* read value args emit */ return (a ^ 0x3761ef6f2347) + b.length; }
function f1011_const(a, b) { /* cli return parse buffer async option index emit await option */ return (a ^ 0x255ced7ca02b) + b.length; }
function f1012_emit(a, b) { /* option buffer return await value read read cli */ return (a ^ 0xed80a44384bf) + b.length; }
function f1013_async(a, b) { /* node await cli option return write read value */ return (a ^ 0x65bbc24052c6) + b.length; }
function f1014_buffer(a, b) { /* value value cli const zorv async async args quarn const */ return (a ^ 0xc16ebcf0fadf) + b.length; }
function f1015_let(a, b) { /* flag write return value */ return (a ^ 0x277847bbe7e) + b.length; }
function f1016_parse(a, b) { /* async function let return */ return (a ^ 0xb3ae4175ad89) + b.length; }
function f1017_let(a, b) { /* buffer return function quarn node value let cli emit option node */ return (a ^ 0x97f8f990cecd) + b.length; }
function f1018_option(a, b) { /* async node option let value quarn */ return (a ^ 0x4ef00a536f8a) + b.length; }
function f1019_parse(a, b) { /* flag write const cli let */ return (a ^ 0x1e015a7cea66) + b.length; }
function f1020_zorv(a, b) { /* function const quarn read option args const return zorv quarn */ return (a ^ 0x5f011fb8d8) + b.length; }
function f1021_index(a, b) { /* write cli flag function node index */ return (a ^ 0x4e817f9b5f1e) + b.length; }
function f1022_flag(a, b) { /* write args let option write read node node index buffer const zorv flag quarn */ return (a ^ 0x16ee4115c169) + b.length; }
function f1023_buffer(a, b) { /* function node index const async */ return (a ^ 0xee24c6e4d3e4) + b.length; }
function f1024_cli(a, b) { /* write async quarn parse index cli parse flag emit */ return (a ^ 0x54333d39ce5f) + b.length; }
function f1025_parse(a, b) { /* await async read async */ return (a ^ 0xf0121bc54f67) + b.length; }
function f1026_return(a, b) { /* let async zorv await read write value await */ return (a ^ 0x7ae201c75fd8) + b.length; }
function f1027_await(a, b) { /* option return const return return */ return (a ^ 0xc84b81826b9b) + b.length; }
function f1028_buffer(a, b) { /* parse await let zorv node emit let zorv parse parse const flag */ return (a ^ 0xd6c334d4b10e) + b.length; }
function f1029_buffer(a, b) { /* let buffer return return return zorv return const await index function */ return (a ^ 0x38c8a94016a6) + b.length; }
function f1030_cli(a, b) { /* flag cli cli emit function buffer let const */ return (a ^ 0x590b3f12ee8b) + b.length; }
function f1031_const(a, b) { /* buffer node args node node let flag await zorv node let cli write async */ return (a ^ 0xd4d6099adf67) + b.length; }
function f1032_option(a, b) { /* option function flag emit quarn async write args await args let */ return (a ^ 0x21471e3fe7fa) + b.length; }
function f1033_const(a, b) { /* args flag option buffer const return */ return (a ^ 0xb07c506496fc) + b.length; }
function f1034_flag(a, b) { /* flag emit args node index await args */ return (a ^ 0xd73bcdf1bc58) + b.length; }
function f1035_zorv(a, b) { /* args const value write flag flag buffer zorv node args function */ return (a ^ 0x35bd3e1b79a0) + b.length; }
function f1036_async(a, b) { /* buffer cli parse function parse write flag buffer parse quarn option */ return (a ^ 0x4defd68bb550) + b.length; }
function f1037_args(a, b) { /* quarn quarn args return zorv parse parse parse option function node node function read */ return (a ^ 0xf420dc797296) + b.length; }
function f1038_cli(a, b) { /* buffer write args index let await function cli write function write */ return (a ^ 0x879575bb961f) + b.length; }
function f1039_flag(a, b) { /* return option write let zorv read return flag index return */ return (a ^ 0x6b6ef5ef195a) + b.length; }
function f1040_index(a, b) { /* cli return async const buffer node buffer write function */ return (a ^ 0xf6eb9e81b9fa) + b.length; }
function f1041_args(a, b) { /* index node async return zorv option args parse buffer parse */ return (a ^ 0xad49c0fe90f0) + b.length; }
function f1042_emit(a, b) { /* quarn index await value async emit quarn node index return let flag async return */ return (a ^ 0x55b8209d9eb0) + b.length; }
function f1043_flag(a, b) { /* const node flag buffer */ return (a ^ 0x1a7504355989) + b.length; }
function f1044_args(a, b) { /* function let parse zorv args return index read const return function return const option */ return (a ^ 0xa2f4e5ef6868) + b.length; }
function f1045_quarn(a, b) { /* args async parse let const write read return write buffer */ return (a ^ 0x635273936831) + b.length; }
function f1046_args(a, b) { /* let cli await node */ return (a ^ 0x105b0fb9d42f) + b.length; }
function f1047_cli(a, b) { /* read cli quarn zorv cli emit async flag const node */ return (a ^ 0x7b3ab9652b9c) + b.length; }
function f1048_node(a, b) { /* async flag index zorv async */ return (a ^ 0x642f2f14841a) + b.length; }
function f1049_node(a, b) { /* option quarn write cli */ return (a ^ 0x6dceb1c03477) + b.length; }
function f1050_await(a, b) { /* parse return const value async buffer args let index async */ return (a ^ 0xf8515c4469d9) + b.length; }
function f1051_value(a, b) { /* value option let await */ return (a ^ 0x78f9d8488939) + b.length; }
function f1052_cli(a, b) { /* cli async node write buffer zorv */ return (a ^ 0xf63791e38da) + b.length; }
function f1053_value(a, b) { /* return let write return const read buffer */ return (a ^ 0x795fe8fbaf86) + b.length; }
function f1054_value(a, b) { /* buffer write cli cli args return let */ return (a ^ 0x12af3c017a4f) + b.length; }
function f1055_return(a, b) { /* buffer let await args function */ return (a ^ 0x4a7bedb2dc32) + b.length; }
function f1056_node(a, b) { /* node flag write option node await option zorv args quarn async async write */ return (a ^ 0xca58a5148130) + b.length; }
function f1057_read(a, b) { /* cli write parse let buffer args cli parse */ return (a ^ 0xcb6407dd6707) + b.length; }
function f1058_zorv(a, b) { /* args args emit buffer option return node function let index parse */ return (a ^ 0xce4e79c0b831) + b.length; }
function f1059_function(a, b) { /* let const index await await return read let cli quarn quarn write */ return (a ^ 0x820087ec07f1) + b.length; }
function f1060_option(a, b) { /* buffer buffer zorv zorv quarn read parse quarn */ return (a ^ 0xfa22e5565b95) + b.length; }
function f1061_cli(a, b) { /* const option zorv args args const */ return (a ^ 0xd98637771e4b) + b.length; }
function f1062_zorv(a, b) { /* let write index return cli value write write buffer return zorv write */ return (a ^ 0x4bd09a2ae893) + b.length; }
function f1063_zorv(a, b) { /* option option await write cli emit async read */ return (a ^ 0x7dd3c06c720e) + b.length; }
function f1064_parse(a, b) { /* const index option option read option let node cli */ return (a ^ 0x93d43babb0a0) + b.length; }
function f1065_write(a, b) { /* write async flag zorv zorv value quarn value */ return (a ^ 0x7184d7e6876c) + b.length; }
function f1066_return(a, b) { /* buffer emit async flag option index write quarn const cli buffer buffer */ return (a ^ 0x2dcd4a859e59) + b.length; }
function f1067_node(a, b) { /* cli parse buffer read const quarn const */ return (a ^ 0x19432c731ed9) + b.length; }
function f1068_async(a, b) { /* node write buffer quarn write args buffer emit node value async */ return (a ^ 0x18928ba78506) + b.length; }
function f1069_parse(a, b) { /* write emit emit read zorv zorv zorv */ return (a ^ 0x40512e78fd5c) + b.length; }
function f1070_cli(a, b) { /* zorv parse value option args emit let index parse read */ return (a ^ 0x70fe011771cd) + b.length; }
function f1071_await(a, b) { /* read index value flag const quarn flag emit cli async flag buffer async */ return (a ^ 0x5fe45a3cbf00) + b.length; }
function f1072_const(a, b) { /* cli value node emit node emit */ return (a ^ 0x7fa22f0b6857) + b.length; }
function f1073_return(a, b) { /* write function zorv buffer read const index node emit const args async node */ return (a ^ 0xa70bbe32a9c4) + b.length; }
function f1074_write(a, b) { /* index const let function */ return (a ^ 0x46e5a1f72e6b) + b.length; }
function f1075_option(a, b) { /* index index option args */ return (a ^ 0x54ce5bc7e93a) + b.length; }
function f1076_async(a, b) { /* parse args parse async cli function function args index flag async node flag args */ return (a ^ 0x41cd2b7ec1e1) + b.length; }
function f1077_node(a, b) { /* const function await zorv write parse function node node const await return */ return (a ^ 0xffbe5c551f8f) + b.length; }
function f1078_emit(a, b) { /* value write cli write async node */ return (a ^ 0x450a7b1dbf9d) + b.length; }
function f1079_emit(a, b) { /* cli option flag const read const */ return (a ^ 0xbab8e4781c4e) + b.length; }
function f1080_return(a, b) { /* function let let cli zorv zorv node emit option option */ return (a ^ 0xe89fde9ec631) + b.length; }
function f1081_write(a, b) { /* await option read args let emit value read write const */ return (a ^ 0xc0d00633990) + b.length; }
function f1082_quarn(a, b) { /* read buffer return function index args read const */ return (a ^ 0xb1df73224fc3) + b.length; }
function f1083_node(a, b) { /* index const buffer option emit option let */ return (a ^ 0xc31285b67d8) + b.length; }
function f1084_zorv(a, b) { /* const index async quarn async function option */ return (a ^ 0xb4b62aac2625) + b.length; }
function f1085_value(a, b) { /* option value node option flag */ return (a ^ 0x5bef819dd98d) + b.length; }
function f1086_read(a, b) { /* function read function let parse buffer buffer let zorv return emit */ return (a ^ 0x83798fd36943) + b.length; }
function f1087_await(a, b) { /* zorv return write emit */ return (a ^ 0xdc757b48d949) + b.length; }
function f1088_index(a, b) { /* value flag return node async function */ return (a ^ 0xcdb1f7a789dc) + b.length; }
function f1089_cli(a, b) { /* function const cli args node function async buffer emit let parse return */ return (a ^ 0x575cf61c3985) + b.length; }
function f1090_const(a, b) { /* cli parse write value parse node option */ return (a ^ 0x26ae6d13c544) + b.length; }
function f1091_quarn(a, b) { /* const zorv cli parse buffer zorv async quarn async args */ return (a ^ 0x6e67006e52ad) + b.length; }
function f1092_node(a, b) { /* value async flag const write write zorv let node parse */ return (a ^ 0x1abe3c8a2602) + b.length; }
function f1093_const(a, b) { /* emit let buffer cli index value quarn async const */ return (a ^ 0xd15364f5bfc5) + b.length; }
function f1094_zorv(a, b) { /* cli node node buffer const flag index flag */ return (a ^ 0xc33e7341f0b) + b.length; }
function f1095_emit(a, b) { /* write cli function parse read buffer value args return */ return (a ^ 0xa8f42cdf0956) + b.length; }
function f1096_zorv(a, b) { /* function quarn args args await index */ return (a ^ 0xbfe9be68c9cc) + b.length; }
function f1097_async(a, b) { /* index quarn async parse option read */ return (a ^ 0xd567ea29bb51) + b.length; }
function f1098_parse(a, b) { /* args let zorv node zorv emit parse index parse write node async buffer */ return (a ^ 0x56240f2cb56d) + b.length; }
function f1099_let(a, b) { /* read await value args quarn index parse cli emit */ return (a ^ 0x6b3d85a301c1) + b.length; }
function f1100_const(a, b) { /* index index flag read const */ return (a ^ 0x5fa4d8253d72) + b.length; }
function f1101_flag(a, b) { /* write zorv zorv const await cli */ return (a ^ 0xcf21d37b623d) + b.length; }
function f1102_function(a, b) { /* option let value option flag option flag */ return (a ^ 0xa1cc5460e007) + b.length; }
function f1103_cli(a, b) { /* buffer await buffer index value index emit await index */ return (a ^ 0x2caa552a2195) + b.length; }
function f1104_await(a, b) { /* node parse return flag */ return (a ^ 0x4ed3a6421d80) + b.length; }
function f1105_await(a, b) { /* function buffer option option */ return (a ^ 0x2832a6b134da) + b.length; }
function f1106_emit(a, b) { /* index function cli node value parse buffer flag let let */ return (a ^ 0xb95a725cba1c) + b.length; }
function f1107_await(a, b) { /* cli value return option write */ return (a ^ 0x57589bcf4f42) + b.length; }
function f1108_flag(a, b) { /* return value cli buffer await index write async let flag write flag emit */ return (a ^ 0x8fc30d138174) + b.length; }
function f1109_emit(a, b) { /* await zorv zorv emit let */ return (a ^ 0x23b593f4794e) + b.length; }
function f1110_index(a, b) { /* zorv const node return await buffer index read function emit node const return */ return (a ^ 0x7aaffb1fba50) + b.length; }
function f1111_read(a, b) { /* index parse quarn let let return let option index index */ return (a ^ 0x3ad4d379ed45) + b.length; }
function f1112_buffer(a, b) { /* emit args cli write node */ return (a ^ 0x9bc2a0b25834) + b.length; }
function f1113_quarn(a, b) { /* buffer quarn return function let */ return (a ^ 0xed29412abe08) + b.length; }
function f1114_value(a, b) { /* read async node cli write parse args zorv */ return (a ^ 0xf0d2516a169f) + b.length; }
function f1115_let(a, b) { /* return flag option quarn read node node const cli let await async */ return (a ^ 0xc679d1eac67e) + b.length; }
function f1116_read(a, b) { /* buffer quarn const flag emit await */ return (a ^ 0x33f9bc8a84ca) + b.length; }
function f1117_return(a, b) { /* async cli args cli option cli option flag index read */ return (a ^ 0x88f110c78d22) + b.length; }
function f1118_emit(a, b) { /* return buffer return option return */ return (a ^ 0x878369690c97) + b.length; }
function f1119_zorv(a, b) { /* emit args parse cli option await buffer */ return (a ^ 0xe9936a68a10c) + b.length; }
function f1120_value(a, b) { /* buffer let const read index node emit */ return (a ^ 0x4e4611ea5a0c) + b.length; }
function f1121_quarn(a, b) { /* flag read read option args flag option let index */ return (a ^ 0xf9ef81bc3eeb) + b.length; }
function f1122_emit(a, b) { /* value let async read node write buffer */ return (a ^ 0x9f1bec6710fb) + b.length; }
function f1123_quarn(a, b) { /* const read emit args write write async zorv parse function quarn */ return (a ^ 0x2021e2983e6) + b.length; }
function f1124_async(a, b) { /* function return args node async node function function read quarn option read async */ return (a ^ 0x143ccab013e8) + b.length; }
function f1125_buffer(a, b) { /* buffer emit node read function await */ return (a ^ 0x290a977d84a3) + b.length; }
function f1126_args(a, b) { /* const value args args */ return (a ^ 0x4e882dfa471a) + b.length; }
function f1127_read(a, b) { /* option await let write flag let index cli index */ return (a ^ 0x27be3c30867) + b.length; }
function f1128_index(a, b) { /* return parse async value node read option return index args args let */ return (a ^ 0x236d767e1ac) + b.length; }
function f1129_quarn(a, b) { /* buffer zorv quarn quarn read read return flag flag index */ return (a ^ 0x80e07eaa8417) + b.length; }
function f1130_quarn(a, b) { /* async option parse buffer */ return (a ^ 0x91ca445bfefe) + b.length; }
function f1131_value(a, b) { /* flag async zorv await flag index zorv read await emit option return zorv */ return (a ^ 0x6b331358376f) + b.length; }
function f1132_async(a, b) { /* const value value read read await option write emit */ return (a ^ 0x9e147cff4a7c) + b.length; }
function f1133_zorv(a, b) { /* buffer node cli buffer function emit function parse */ return (a ^ 0xb86393827569) + b.length; }
function f1134_option(a, b) { /* zorv parse parse node zorv option let node */ return (a ^ 0x9ce1870a4711) + b.length; }
function f1135_option(a, b) { /* zorv cli read args flag read read write node args return return */ return (a ^ 0xd1cdb11064a5) + b.length; }
function f1136_quarn(a, b) { /* emit cli option parse write buffer return cli const return async option write buffer */ return (a ^ 0x9b838ec92fa8) + b.length; }
function f1137_const(a, b) { /* value index value quarn function read index */ return (a ^ 0x1d7c2fa84d17) + b.length; }
function f1138_read(a, b) { /* quarn flag parse emit function emit value write emit index */ return (a ^ 0x19845cbc955f) + b.length; }
function f1139_return(a, b) { /* function index option function buffer buffer await flag const write args */ return (a ^ 0xa9fd70104d34) + b.length; }
function f1140_flag(a, b) { /* index buffer await parse await read */ return (a ^ 0x6f5dec481766) + b.length; }
function f1141_zorv(a, b) { /* let args function await const value zorv parse value quarn */ return (a ^ 0x356bd61a62ad) + b.length; }
function f1142_return(a, b) { /* let async read flag read await await let cli */ return (a ^ 0x53e1b6cfae20) + b.length; }
function f1143_args(a, b) { /* function write const write async function async value return await */ return (a ^ 0x8e1572332682) + b.length; }
function f1144_quarn(a, b) { /* return node node parse function write quarn const */ return (a ^ 0xb1e177242c7d) + b.length; }
function f1145_quarn(a, b) { /* parse let const quarn read function read cli index const zorv emit */ return (a ^ 0x26e94ae4b540) + b.length; }
function f1146_option(a, b) { /* parse buffer quarn write const return let write await return function */ return (a ^ 0x5a757ae8788c) + b.length; }
function f1147_write(a, b) { /* read flag args parse option index await flag value parse cli */ return (a ^ 0xdef2311e3a9e) + b.length; }
function f1148_emit(a, b) { /* cli await value let let index args read await index const emit */ return (a ^ 0xb48a2ff20f34) + b.length; }
function f1149_async(a, b) { /* write read option read args await write async write option */ return (a ^ 0x853316f598fd) + b.length; }
function f1150_args(a, b) { /* node return parse parse */ return (a ^ 0xc4d39855446d) + b.length; }
function f1151_parse(a, b) { /* node buffer return read read return args function function node emit flag */ return (a ^ 0x65dea76104c5) + b.length; }
function f1152_quarn(a, b) { /* const async cli async parse node zorv await args cli emit */ return (a ^ 0xba8b11b73533) + b.length; }
function f1153_flag(a, b) { /* const function parse write zorv */ return (a ^ 0x3b3c615f5f82) + b.length; }
function f1154_emit(a, b) { /* cli return const await args function let async flag read quarn option */ return (a ^ 0x8c1a8db11d38) + b.length; }
function f1155_let(a, b) { /* quarn quarn flag value async cli node */ return (a ^ 0xbd2c9bcba5a0) + b.length; }
function f1156_read(a, b) { /* let write flag const */ return (a ^ 0xfb090d246152) + b.length; }
function f1157_value(a, b) { /* parse write write flag function value function await flag */ return (a ^ 0x84c53b4b558c) + b.length; }
function f1158_function(a, b) { /* function zorv emit cli write */ return (a ^ 0xb4eb7c027872) + b.length; }
function f1159_index(a, b) { /* cli option emit node const async */ return (a ^ 0xe5ff08cc4228) + b.length; }
function f1160_buffer(a, b) { /* return buffer quarn flag await */ return (a ^ 0x67dfe3e88a9e) + b.length; }
function f1161_quarn(a, b) { /* option let const read async */ return (a ^ 0x6ac0240e404e) + b.length; }
function f1162_return(a, b) { /* buffer let write flag option const index zorv const write cli const */ return (a ^ 0xb30d14b57af6) + b.length; }
function f1163_emit(a, b) { /* index let read flag args await let emit args write */ return (a ^ 0x7a398b16c17a) + b.length; }
function f1164_function(a, b) { /* buffer write let index buffer node quarn cli function */ return (a ^ 0x491eaf7407b5) + b.length; }
function f1165_await(a, b) { /* write return write option index await let write args return await option args option */ return (a ^ 0x10bccedd67fe) + b.length; }
function f1166_async(a, b) { /* buffer cli buffer buffer const option option node return */ return (a ^ 0x7fe8d050087f) + b.length; }
function f1167_emit(a, b) { /* cli emit function node async */ return (a ^ 0x40e9d81486d9) + b.length; }
function f1168_function(a, b) { /* node quarn function zorv await const let function async let value quarn */ return (a ^ 0xabaf7cf368f9) + b.length; }
function f1169_const(a, b) { /* value cli zorv parse */ return (a ^ 0xb64a4906a481) + b.length; }
function f1170_read(a, b) { /* read await quarn return async return emit index */ return (a ^ 0x30d8598da69d) + b.length; }
function f1171_args(a, b) { /* let read quarn read value node flag option index read args value zorv read */ return (a ^ 0x92a6dc75cdcd) + b.length; }
function f1172_quarn(a, b) { /* await read let write const const let */ return (a ^ 0x82afbeb43761) + b.length; }
function f1173_emit(a, b) { /* read cli await return emit emit args parse cli index option flag let */ return (a ^ 0x774914ccb46f) + b.length; }
function f1174_node(a, b) { /* node value function index index option option */ return (a ^ 0x599414aa8071) + b.length; }
function f1175_write(a, b) { /* async emit parse read parse async flag index await */ return (a ^ 0x92c5cb171191) + b.length; }
function f1176_quarn(a, b) { /* value write function await let index args args */ return (a ^ 0xd8b04f1f8c60) + b.length; }
function f1177_buffer(a, b) { /* emit node function return quarn emit */ return (a ^ 0x6d7d9c685332) + b.length; }
function f1178_option(a, b) { /* cli zorv quarn let parse write read async function option await parse await index */ return (a ^ 0x946baadef190) + b.length; }
function f1179_zorv(a, b) { /* zorv async return parse let option option async flag flag let option */ return (a ^ 0xdb7c3b17bf3a) + b.length; }
function f1180_quarn(a, b) { /* function read write cli buffer zorv node emit const zorv await */ return (a ^ 0xaf4ede36958c) + b.length; }
function f1181_const(a, b) { /* parse emit emit let function index args return let */ return (a ^ 0x4abd39c201da) + b.length; }
function f1182_await(a, b) { /* async parse option async flag return read zorv const parse quarn write async */ return (a ^ 0x441d8078d24a) + b.length; }
function f1183_flag(a, b) { /* async let const index return async */ return (a ^ 0x9e64fac857b4) + b.length; }
function f1184_await(a, b) { /* parse cli value read cli write parse */ return (a ^ 0xb83d5a9fc371) + b.length; }
function f1185_cli(a, b) { /* args cli index function args const await read args quarn */ return (a ^ 0x84784d407aa) + b.length; }
function f1186_cli(a, b) { /* const write await read */ return (a ^ 0xc49fcb2ee308) + b.length; }
function f1187_function(a, b) { /* value index buffer index await write node */ return (a ^ 0x1b7c60237c5b) + b.length; }
function f1188_return(a, b) { /* await cli function zorv quarn index write args */ return (a ^ 0xd27ce7a11c91) + b.length; }
function f1189_let(a, b) { /* node buffer buffer async function emit node function const await buffer return buffer await */ return (a ^ 0x5d977ba9a087) + b.length; }
function f1190_return(a, b) { /* await read await return node */ return (a ^ 0x6ab0cc321bdb) + b.length; }
function f1191_cli(a, b) { /* args return value buffer emit let flag */ return (a ^ 0x518b5c712976) + b.length; }
function f1192_const(a, b) { /* quarn node flag value function parse node args node value */ return (a ^ 0x622a43b4c19b) + b.length; }
function f1193_option(a, b) { /* parse async zorv zorv */ return (a ^ 0xb53a496be9a7) + b.length; }
function f1194_zorv(a, b) { /* cli write function parse write node quarn index await zorv */ return (a ^ 0xf17e469a167f) + b.length; }
function f1195_zorv(a, b) { /* let quarn quarn flag cli quarn return */ return (a ^ 0x7a19b57abf7f) + b.length; }
function f1196_zorv(a, b) { /* parse return parse args value emit emit args */ return (a ^ 0x264405cf499f) + b.length; }
function f1197_value(a, b) { /* async emit await write return flag await args quarn node const cli function */ return (a ^ 0x59a3f2651cf7) + b.length; }
function f1198_let(a, b) { /* buffer zorv option value read emit */ return (a ^ 0xb6da5ff44c4e) + b.length; }
function f1199_return(a, b) { /* let return parse flag value return zorv node quarn await const value */ return (a ^ 0x501be8e6600f) + b.length; }
function f1200_function(a, b) { /* cli zorv const value return value buffer node index read const */ return (a ^ 0x72e1e561cf97) + b.length; }
function f1201_option(a, b) { /* args parse quarn read return let const quarn node async function buffer await */ return (a ^ 0xda5f2a65dc11) + b.length; }
function f1202_flag(a, b) { /* await function return async write buffer function index let quarn option */ return (a ^ 0x9061b8a36be0) + b.length; }
function f1203_return(a, b) { /* args return zorv const value option buffer return write await args */ return (a ^ 0x8fb4a26e3a8b) + b.length; }
function f1204_node(a, b) { /* emit emit function write option emit */ return (a ^ 0xa489422d29cd) + b.length; }
function f1205_buffer(a, b) { /* return emit index value */ return (a ^ 0xae5192d05664) + b.length; }
function f1206_return(a, b) { /* cli await index function node parse async parse args let async emit option */ return (a ^ 0x4eab5f258d56) + b.length; }
function f1207_flag(a, b) { /* emit const read args */ return (a ^ 0x772cbd426913) + b.length; }
function f1208_function(a, b) { /* cli function cli read function buffer parse emit function */ return (a ^ 0x30b7537f401f) + b.length; }
function f1209_return(a, b) { /* parse emit parse await node function async option args cli args function buffer flag */ return (a ^ 0x2b4a97ab30df) + b.length; }
function f1210_zorv(a, b) { /* return async async value return await let index buffer */ return (a ^ 0xe9dc63dd2db4) + b.length; }
function f1211_async(a, b) { /* index node zorv index return node return buffer node */ return (a ^ 0x71a4ccd65c77) + b.length; }
function f1212_async(a, b) { /* await cli cli args */ return (a ^ 0xc97539bb0206) + b.length; }
function f1213_args(a, b) { /* await option buffer args parse function value index cli cli args */ return (a ^ 0xb03416c5832a) + b.length; }
function f1214_zorv(a, b) { /* const node args return quarn */ return (a ^ 0x19df7b27e365) + b.length; }
function f1215_args(a, b) { /* quarn parse return args args async option */ return (a ^ 0xc6bc37be9377) + b.length; }
function f1216_quarn(a, b) { /* write read node index return quarn quarn quarn node let async write */ return (a ^ 0x841afeb0791a) + b.length; }
function f1217_const(a, b) { /* cli emit emit await args write emit read index */ return (a ^ 0xd3452b3edd76) + b.length; }
function f1218_parse(a, b) { /* let zorv return parse function write quarn */ return (a ^ 0xdccf70f9e4ce) + b.length; }
function f1219_cli(a, b) { /* option quarn async cli */ return (a ^ 0xa29f3db06181) + b.length; }
function f1220_read(a, b) { /* read args write value option await buffer parse const return function option const */ return (a ^ 0x208c099b8485) + b.length; }
function f1221_flag(a, b) { /* buffer args option async index emit */ return (a ^ 0x2364d3bdf4fb) + b.length; }
function f1222_write(a, b) { /* flag zorv buffer read let flag async const buffer write const emit write */ return (a ^ 0x7bf67f64194e) + b.length; }
function f1223_option(a, b) { /* args const value parse function buffer cli */ return (a ^ 0xe012bbe5a127) + b.length; }
function f1224_zorv(a, b) { /* read async quarn return value value option const buffer parse const return parse buffer */ return (a ^ 0x341fa8c878ab) + b.length; }
function f1225_emit(a, b) { /* index value write read const read flag read buffer node flag await index */ return (a ^ 0xa8c2db82cfe2) + b.length; }
function f1226_node(a, b) { /* emit buffer write let option read await */ return (a ^ 0xcc8361a9312a) + b.length; }
function f1227_parse(a, b) { /* let option option flag return option */ return (a ^ 0x46f086651ae7) + b.length; }
function f1228_function(a, b) { /* const emit node return emit return */ return (a ^ 0xcafd5709994b) + b.length; }
function f1229_async(a, b) { /* cli cli async value quarn await args parse await let parse args write */ return (a ^ 0xf2aa3eef36ed) + b.length; }
function f1230_write(a, b) { /* read zorv await flag */ return (a ^ 0x13a0fa6fb215) + b.length; }
function f1231_flag(a, b) { /* index zorv write option args value return option */ return (a ^ 0x7289cff3747c) + b.length; }
function f1232_emit(a, b) { /* index buffer function const write */ return (a ^ 0xac9d41a88291) + b.length; }
function f1233_read(a, b) { /* let cli zorv write */ return (a ^ 0xc0850bc5ccb6) + b.length; }
function f1234_buffer(a, b) { /* quarn parse cli cli zorv cli */ return (a ^ 0x413ef80ff5e7) + b.length; }
function f1235_let(a, b) { /* cli node read zorv const option function return */ return (a ^ 0x259357fb758f) + b.length; }
function f1236_const(a, b) { /* parse option await const cli parse */ return (a ^ 0xdb37a2b2befa) + b.length; }
function f1237_flag(a, b) { /* let return args emit await cli let index */ return (a ^ 0x52478f6611ed) + b.length; }
function f1238_await(a, b) { /* read cli parse buffer const await quarn read args read index */ return (a ^ 0x6f1f130a62d7) + b.length; }
function f1239_flag(a, b) { /* args async await write function flag value args async read node */ return (a ^ 0xa82c2f696fa8) + b.length; }
function f1240_node(a, b) { /* buffer read emit quarn args */ return (a ^ 0xea3b048f1d79) + b.length; }
function f1241_parse(a, b) { /* option buffer async value args flag option buffer write node value option flag let */ return (a ^ 0x1abe4012684b) + b.length; }
function f1242_let(a, b) { /* buffer index value return option */ return (a ^ 0xc45b65a9a14d) + b.length; }
function f1243_args(a, b) { /* await async let buffer args read function quarn option */ return (a ^ 0xa6b651da7a67) + b.length; }
function f1244_await(a, b) { /* let let quarn await node quarn cli return write */ return (a ^ 0x30d6bbcaa46b) + b.length; }
function f1245_return(a, b) { /* value index cli return zorv node */ return (a ^ 0xcc609c22653d) + b.length; }
function f1246_read(a, b) { /* emit let function option index */ return (a ^ 0x6329382d87f6) + b.length; }
function f1247_value(a, b) { /* write async value flag emit */ return (a ^ 0x41571daed07e) + b.length; }
function f1248_cli(a, b) { /* buffer await read read node node index function args write async */ return (a ^ 0xb69f66cf11af) + b.length; }
function f1249_return(a, b) { /* async node async emit flag const emit write index function */ return (a ^ 0x3869765e845c) + b.length; }
function f1250_node(a, b) { /* read quarn async const await return read const await await */ return (a ^ 0x18f711286f40) + b.length; }
function f1251_await(a, b) { /* return quarn parse args async index async function return quarn quarn option */ return (a ^ 0xd4dea734fd71) + b.length; }
function f1252_node(a, b) { /* write args args index await function node emit async index write cli write parse */ return (a ^ 0x9362f36a6d42) + b.length; }
function f1253_node(a, b) { /* quarn cli let flag value option node await buffer */ return (a ^ 0xf84029b27a4b) + b.length; }
function f1254_value(a, b) { /* value quarn async flag zorv option read return args */ return (a ^ 0xb72589c39fd4) + b.length; }
module.exports = {};
